/*
 * Wraps each new socket in a TcpConnection and keeps it findable by id and, once bound, by user
 * session. A connection enters the id index at creation and the session index when it reports its
 * session; its notice of destruction takes it out of both. The connections' signals are passed on
 * as the pool's own, and they share one outbox.
 */
#include "TcpConnectionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionOutbox.h"
#include "TcpSocketWorkerThread.h"

TcpConnectionPool::TcpConnectionPool(QObject *parent)
    : QObject(parent)
    , m_outbox(new TcpConnectionOutbox(this))
{
}

TcpConnectionPool::~TcpConnectionPool()
{
    // Each destructor calls back into the pool, which must still be whole.
    const QList<TcpConnection *> connections = m_connectionsById.values();
    // The list is a copy because each deletion removes its connection from the hash while the loop
    // runs.
    qDeleteAll(connections);
}

QThread *TcpConnectionPool::otherSocketThread()
{
    return tcp_connection_impl::randomOtherSocketThread();
}

TcpConnection *TcpConnectionPool::connectionById(const QByteArray &id) const
{
    return m_connectionsById.value(id);
}

TcpConnectionList TcpConnectionPool::connectionsByUserSessionId(const QByteArray &userSessionId) const
{
    TcpConnectionList result;
    // A multi-hash gives the values of a key most recently inserted first.
    for (auto it = m_connectionsByUserSessionId.constFind(userSessionId);
         it != m_connectionsByUserSessionId.cend() && it.key() == userSessionId; ++it)
        result.append(it.value());
    return result;
}

void TcpConnectionPool::onNewDataFrameConnection(QTcpSocket *socket)
{
    auto *connection = new TcpConnection(socket, m_outbox, this);
    m_connectionsById.insert(connection->id(), connection);
    connect(connection, &TcpConnection::networkMessage, this, &TcpConnectionPool::networkMessage);
    // Deferred to the event loop, so the connection is not deleted while it is still emitting.
    connect(connection, &TcpConnection::disconnectedFromHost, connection, &QObject::deleteLater);
    connect(connection, &TcpConnection::userSessionIdSet, this, &TcpConnectionPool::onUserSessionIdSet);
    connect(connection, &TcpConnection::isAboutToBeDestroyed, this, &TcpConnectionPool::onConnectionIsAboutToBeDestroyed);
    emit connectionCreated(connection);
}

void TcpConnectionPool::onUserSessionIdSet(TcpConnection *signalSender)
{
    m_connectionsByUserSessionId.insert(signalSender->userSessionId(), signalSender);
    emit userSessionIdSet(signalSender);
}

void TcpConnectionPool::onConnectionIsAboutToBeDestroyed(TcpConnection *connection)
{
    emit connectionIsAboutToBeDestroyed(connection);
    m_connectionsById.remove(connection->id());
    // Looked up by the session id held now, which must be the one it was inserted under; an
    // unbound connection has no entry to remove.
    m_connectionsByUserSessionId.remove(connection->userSessionId(), connection);
    emit connectionDestroyed();
}
