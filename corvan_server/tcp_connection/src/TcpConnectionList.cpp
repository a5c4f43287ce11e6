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
    const TcpConnectionList recipients = allByClientProtocolVersionRange(0, 32767);
    if (recipients.isEmpty())
        return;
    client_server_protocol::NetworkMessage *copy = networkMessage.clone();
    if (!copy)
        return;
    const auto shared = QSharedPointer<const OutgoingNetworkMessage>::create(copy);
    for (TcpConnection *connection : recipients)
        connection->sendToClientShared(shared);
}
