#pragma once

#include "client_server_protocol/Response.h"

#include "HostPort.h"

namespace client_server_protocol {

// The answer to a handshake: the protocol versions the server accepts,
// where to go instead (the null HostPort: nowhere), the server's id and
// the types it understands.
class HandshakeResponse : public Response
{
public:
    HandshakeResponse() : Response(NetworkMessageType::HandshakeResponse) {}
    HandshakeResponse(qint32 requestId, const ResponseError &error, qint16 minProtocolVersionSupportedByServer,
                      qint16 maxProtocolVersionSupportedByServer, const HostPort &redirectHostPort,
                      const QByteArray &serverId, const QList<qint16> &networkMessageTypesSupportedByServer);
    HandshakeResponse(qint32 requestId, const ResponseError &error);

    // The server id and the type list are optional; a redirect without a
    // host or without a port reads as the null HostPort.
    static HandshakeResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint16 minProtocolVersionSupportedByServer() const { return m_minProtocolVersionSupportedByServer; }
    qint16 maxProtocolVersionSupportedByServer() const { return m_maxProtocolVersionSupportedByServer; }
    HostPort redirectHostPort() const { return m_redirectHostPort; }
    QByteArray serverId() const { return m_serverId; }
    QList<qint16> networkMessageTypesSupportedByServer() const { return m_networkMessageTypesSupportedByServer; }

private:
    qint16 m_minProtocolVersionSupportedByServer = 0;
    qint16 m_maxProtocolVersionSupportedByServer = 0;
    HostPort m_redirectHostPort;
    QByteArray m_serverId;
    QList<qint16> m_networkMessageTypesSupportedByServer;
};

} // namespace client_server_protocol
