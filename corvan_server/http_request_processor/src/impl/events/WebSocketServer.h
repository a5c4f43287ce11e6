#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWebSocketServer>

class CorvanServer;
class EngineEvent;
class QTcpSocket;
class QThread;
class UserSession;

namespace http_request_processor_impl {

class WebSocketConnection;

// The event WebSocket: takes over sockets that the front door recognised,
// already accepted and, on the TLS port, already encrypted, authenticates
// them by the session cookie and pushes each engine event to the
// connections whose users may see it. The parts of a frame that all
// viewers share are built once per engine event. An upgraded connection
// moves to a thread of the HTTP sockets, where its frames are read and written;
// the events reach it there.
class WebSocketServer : public QWebSocketServer
{
    Q_OBJECT

public:
    // Clients send nothing the server reads; their pings and closes are
    // far smaller.
    static constexpr quint64 MaxIncomingBytes = 64 * 1024;
    // An upgrade head, its blank line included, as the listener's bound on
    // a new connection's input: one that does not end within it closes the
    // socket.
    static constexpr qint64 MaxUpgradeHeadBytes = 64 * 1024;
    // Each socket may hold a backlog of events for its reader.
    static constexpr int MaxConnectionsPerUser = 32;

    WebSocketServer(CorvanServer *server, QObject *parent);
    ~WebSocketServer() override;

    // The socket's first bytes are the handshake, still unread.
    void takeOver(QTcpSocket *socket);
    UserSession *authenticate(QWebSocket *webSocket) const;
    qsizetype connectionCount() const { return m_connections.size(); }
    // Of the connections; each is used in its own thread only.
    QList<QWebSocket *> webSockets() const;
    // For connections made from here on; milliseconds.
    void setStallTimeout(int stallTimeout) { m_stallTimeout = stallTimeout; }

private slots:
    void onNewConnection();
    void onEngineEvent(const EngineEvent &event);

private:
    // Guarded: created here while the connection is known, read in its thread.
    using ThreadBatches = QHash<QThread *, QList<std::pair<QPointer<WebSocketConnection>, QStringList>>>;

    void removeConnection(WebSocketConnection *connection);
    // Closes with 1008 and the reason; the socket goes once disconnected.
    void refuse(QWebSocket *webSocket, const QString &reason);
    // Hands the frames to the connections' threads, or there closes the
    // sockets that were to hear of writes that were lost.
    void deliver(const ThreadBatches &batches, bool isStored);
    // Receives the frames for the connections of a thread, in that thread.
    QObject *mailbox(QThread *thread);
    // Into a thread of the HTTP sockets, with the socket under it when that
    // socket has no other owner.
    void moveToSocketThread(WebSocketConnection *connection, QTcpSocket *tcpSocket);
    // Whether the socket's upgrade head is whole, or can no longer be
    // within its bound.
    static bool isUpgradeHeadDecided(QTcpSocket *socket);
    // Hands the socket to the upgrade once its head is whole, or closes it
    // once the head cannot end within its bound; false while it waits.
    bool takeUpgradeHead(QTcpSocket *socket);
    // The taken-over socket under webSocket, if still known.
    QTcpSocket *takeHandshakingSocket(const QWebSocket *webSocket);

    CorvanServer *const m_server;
    QSet<WebSocketConnection *> m_connections;
    QHash<qint64, int> m_connectionCountsByUserId;
    int m_stallTimeout;
    QHash<QThread *, QObject *> m_mailboxes;
    // Taken over, their upgrade not yet answered; gone ones drop out.
    QList<QPointer<QTcpSocket>> m_handshakingSockets;
};

} // namespace http_request_processor_impl
