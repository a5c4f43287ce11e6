#pragma once

#include "server_control_protocol/Response.h"

namespace corvan_server_control_protocol {

// The control server's answer to a PingRequest, echoing its timestamp.
class PingResponse : public Response
{
public:
    PingResponse(); // null
    PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis);
    ~PingResponse() override;

    static PingResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }

private:
    qint64 m_clientTimestampUtcMillis = 0;
};

} // namespace corvan_server_control_protocol
