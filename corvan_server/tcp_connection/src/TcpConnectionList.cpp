/*
 * Picks the recipients of a message and gives them all one shared copy. sendToClient selects by
 * protocol version, which also drops null entries and repeats; sendToEachClient removes only the
 * nulls. Both end in sendShared, which uses each entry unchecked and so needs a list without
 * nulls.
 */
#include "TcpConnectionList.h"

#include "OutgoingNetworkMessage.h"
#include "TcpConnection.h"

#include <QDebug>
#include <QSet>

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(qint16 min, qint16 max) const
{
    TcpConnectionList result;
    result.reserve(size());
    QSet<const TcpConnection *> taken;
    taken.reserve(size());
    for (TcpConnection *connection : *this) {
        if (!connection) {
            qCritical() << "The nullptr encountered while a Connection* expected.";
            continue;
        }
        if (taken.contains(connection)) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        const qint32 version = connection->clientProtocolVersion();
        if (version >= min && version <= max) {
            taken.insert(connection);
            result.append(connection);
        }
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray &userSessionId)
{
    // An empty id matches every connection not yet bound to a session.
    removeIf([&userSessionId](const TcpConnection *connection) {
        if (!connection) {
            qCritical() << "The nullptr encountered while a Connection* expected.";
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}

void TcpConnectionList::sendToClient(const client_server_protocol::NetworkMessage &networkMessage) const
{
    // Before the handshake the version is -1, which falls outside this range.
    allByClientProtocolVersionRange(0, 32767).sendShared(networkMessage);
}

void TcpConnectionList::sendToEachClient(const client_server_protocol::NetworkMessage &networkMessage) const
{
    // The list itself stays as it is. A connection listed twice gets the message twice here.
    TcpConnectionList recipients = *this;
    recipients.removeAll(nullptr);
    recipients.sendShared(networkMessage);
}

void TcpConnectionList::sendShared(const client_server_protocol::NetworkMessage &networkMessage) const
{
    if (isEmpty())
        return;
    // The sockets are written later, from other threads, so the message sent must not depend on
    // the caller's own.
    client_server_protocol::NetworkMessage *copy = networkMessage.clone();
    if (!copy)
        return;
    const auto shared = QSharedPointer<const OutgoingNetworkMessage>::create(copy);
    for (TcpConnection *connection : *this)
        connection->sendToClientShared(shared);
}
