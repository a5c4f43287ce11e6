#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QList>

class TcpConnection;

// The recipients of one message, in the order they were added.
class TcpConnectionList : public QList<TcpConnection *>
{
public:
    using QList<TcpConnection *>::QList;

    // The connections whose client protocol version lies in [min, max], in
    // list order; null entries and repeats are logged and left out.
    TcpConnectionList allByClientProtocolVersionRange(qint16 min, qint16 max) const;
    // Leaves out, in place, the connections of that session and null entries.
    void removeAllByUserSessionId(const QByteArray &userSessionId);
    // Sends one copy of the message, shared by all connections that have
    // completed the handshake; the others receive nothing.
    void sendToClient(const client_server_protocol::NetworkMessage &networkMessage) const;
    // Sends one copy of the message, shared by every connection of the list,
    // handshake done or not; null entries are left out.
    void sendToEachClient(const client_server_protocol::NetworkMessage &networkMessage) const;

private:
    // The connections serialise the message once per compression form.
    void sendShared(const client_server_protocol::NetworkMessage &networkMessage) const;
};
