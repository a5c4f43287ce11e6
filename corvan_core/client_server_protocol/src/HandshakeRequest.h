#pragma once

#include "client_server_protocol/Request.h"

#include "HostPort.h"

namespace client_server_protocol {

// A client's first message on a connection: its protocol version, the
// address it dialled and the message types it understands. A list that
// holds the compression mark lets the server compress what it sends.
class HandshakeRequest : public Request
{
public:
    HandshakeRequest() : Request(NetworkMessageType::HandshakeRequest) {}
    HandshakeRequest(qint32 requestId, qint32 clientProtocolVersion, const HostPort &corvanServerHostPort,
                     const QList<qint16> &networkMessageTypesSupportedByClient);

    // Host and port are optional as a pair, the type list after them; a
    // failed read logs the reader's own text, not "Wrong args:".
    static HandshakeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 clientProtocolVersion() const { return m_clientProtocolVersion; }
    HostPort corvanServerHostPort() const { return m_corvanServerHostPort; }
    QList<qint16> networkMessageTypesSupportedByClient() const { return m_networkMessageTypesSupportedByClient; }

private:
    qint32 m_clientProtocolVersion = 0;
    HostPort m_corvanServerHostPort;
    QList<qint16> m_networkMessageTypesSupportedByClient;
};

} // namespace client_server_protocol
