#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The answer to a scalable frame: the server's UTC time in milliseconds when
// it answered. The error part is not on the wire and reads back as NoError;
// no refusal is answered with it.
class TransmitSvcVideoFrameResponse : public Response
{
public:
    TransmitSvcVideoFrameResponse() : Response(NetworkMessageType::TransmitSvcVideoFrameResponse) {}
    TransmitSvcVideoFrameResponse(qint32 requestId, qint64 serverUtcTimestampInMillis);

    static TransmitSvcVideoFrameResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 serverUtcTimestampInMillis() const { return m_serverUtcTimestampInMillis; }

private:
    qint64 m_serverUtcTimestampInMillis = 0;
};

} // namespace client_server_protocol
