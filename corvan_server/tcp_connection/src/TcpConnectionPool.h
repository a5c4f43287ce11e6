#pragma once

#include "TcpConnectionList.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QObject>

class TcpConnection;
class TcpConnectionOutbox;
class QTcpSocket;
class QThread;

// Makes a TcpConnection of every socket the listener hands over, finds
// connections by id and by user session, and gathers their signals for the
// rest of the server. Main thread only.
class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    explicit TcpConnectionPool(QObject *parent);
    // Deletes the remaining connections while the pool is still whole.
    ~TcpConnectionPool() override;

    // Null when no live connection has that id.
    TcpConnection *connectionById(const QByteArray &id) const;
    // Most recently bound first.
    TcpConnectionList connectionsByUserSessionId(const QByteArray &userSessionId) const;
    int connectionCount() const { return int(m_connectionsById.size()); }
    // What every connection of the pool sends goes through it.
    TcpConnectionOutbox *outbox() const { return m_outbox; }
    // A thread for the other sockets of the listener (HTTP, event
    // WebSockets) to live in, drawn at random from threads of their own:
    // a large body that one of them streams never keeps a binary client's
    // frames waiting behind it.
    static QThread *otherSocketThread();

public slots:
    void onNewDataFrameConnection(QTcpSocket *socket);

signals:
    void connectionCreated(TcpConnection *connection);
    void userSessionIdSet(TcpConnection *connection);
    // Emitted while the connection is still in both indexes.
    void connectionIsAboutToBeDestroyed(TcpConnection *connection);
    // Emitted after it has left them.
    void connectionDestroyed();
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage, TcpConnection *signalSender);

public:
    Q_INVOKABLE void onUserSessionIdSet(TcpConnection *signalSender);
    Q_INVOKABLE void onConnectionIsAboutToBeDestroyed(TcpConnection *connection);

private:
    TcpConnectionOutbox *m_outbox;
    QHash<QByteArray, TcpConnection *> m_connectionsById;
    QMultiHash<QByteArray, TcpConnection *> m_connectionsByUserSessionId;
};
