#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The answer to a TCP ping: the client's time echoed and the server's.
// Its error part is not on the wire: an error reply carries zero times.
class TcpPingResponse : public Response
{
public:
    TcpPingResponse() : Response(NetworkMessageType::TcpPingResponse) {}
    TcpPingResponse(qint32 requestId, qint64 clientTimestampUtcInMillis, qint64 serverTimestampUtcInMillis);
    TcpPingResponse(qint32 requestId, const ResponseError &error);

    // The server time is optional (0).
    static TcpPingResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    qint64 serverTimestampUtcInMillis() const { return m_serverTimestampUtcInMillis; }

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint64 m_serverTimestampUtcInMillis = 0;
};

} // namespace client_server_protocol
