#pragma once

#include "server_control_protocol/Request.h"

namespace corvan_server_control_protocol {

// The server's keep-alive probe; the control server answers with a
// PingResponse that echoes the timestamp.
class PingRequest : public Request
{
public:
    PingRequest(); // null
    PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId);
    ~PingRequest() override;

    static PingRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 clientTimestampUtcMillis() const { return m_clientTimestampUtcMillis; }
    qint64 processId() const { return m_processId; }

private:
    qint64 m_clientTimestampUtcMillis = 0;
    qint64 m_processId = 0;
};

} // namespace corvan_server_control_protocol
