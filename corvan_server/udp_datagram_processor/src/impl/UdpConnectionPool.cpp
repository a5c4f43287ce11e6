/*
 * Keeps three indexes over the same UdpConnection objects, so that a datagram finds its connection
 * by hash and a posted call by session id. Creation fills all three and deletion clears all three;
 * the session id index decides whether a connection exists. Pointers handed out end with the
 * deletion, so whoever keeps them must drop them then.
 */
#include "UdpConnectionPool.h"

#include "UdpConnection.h"

#include <QDebug>

namespace udp_datagram_processor_impl {

UdpConnectionPool::UdpConnectionPool(QObject *parent)
    : QObject(parent)
{
}

UdpConnectionPool::~UdpConnectionPool()
{
    // Each connection is in this index once and the other two hold the same pointers, so deleting
    // through it frees each one once.
    qDeleteAll(m_udpConnectionByUserSessionId);
}

UdpConnection *UdpConnectionPool::createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                                      const QByteArray &userSessionIdHash)
{
    if (m_udpConnectionByUserSessionId.contains(userSessionId)) {
        qCritical() << "This UdpConnectionPool contains UdpConnection with given userSessionId";
        return nullptr;
    }
    auto *connection = new UdpConnection(userId, userSessionId, userSessionIdHash);
    m_udpConnectionsByUserId.insert(userId, connection);
    m_udpConnectionByUserSessionId.insert(userSessionId, connection);
    m_udpConnectionByUserSessionIdHash.insert(userSessionIdHash, connection);
    return connection;
}

bool UdpConnectionPool::deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId)
{
    UdpConnection *connection = m_udpConnectionByUserSessionId.take(userSessionId);
    if (!connection) {
        qCritical() << "UdpConnection not found by userSessionId";
        return false;
    }
    // Both keys are read from the connection, so these removals come before the delete.
    m_udpConnectionByUserSessionIdHash.remove(connection->userSessionIdHash());
    // Removed by key and value, so the user's other sessions keep their entries.
    m_udpConnectionsByUserId.remove(connection->userId(), connection);
    delete connection;
    return true;
}

UdpConnection *UdpConnectionPool::udpConnectionByUserSessionId(const QByteArray &userSessionId) const
{
    return m_udpConnectionByUserSessionId.value(userSessionId);
}

UdpConnection *UdpConnectionPool::udpConnectionByUserSessionIdHash(const QByteArray &userSessionIdHash) const
{
    return m_udpConnectionByUserSessionIdHash.value(userSessionIdHash);
}

QList<UdpConnection *> UdpConnectionPool::udpConnectionsByUserId(qint64 userId) const
{
    return m_udpConnectionsByUserId.values(userId);
}

} // namespace udp_datagram_processor_impl
