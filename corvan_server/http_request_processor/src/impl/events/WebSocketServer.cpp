#include "WebSocketServer.h"

#include "EngineEventJsonSource.h"
#include "EventSocketFrameReader.h"
#include "WebSocketConnection.h"

#include "CorvanServer.h"
#include "CorvanUserSessionIdCookie.h"
#include "Engine.h"
#include "HttpContent.h"
#include "HttpRequest.h"
#include "HttpServer.h"
#include "SecretHex.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QDebug>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <memory>

namespace http_request_processor_impl {

WebSocketServer::WebSocketServer(CorvanServer *server, QObject *parent)
    : QWebSocketServer(QStringLiteral("Corvan WebSocket Server"), QWebSocketServer::SecureMode, parent)
    , m_server(server)
    , m_stallTimeout(WebSocketConnection::StallTimeout)
{
    connect(this, &QWebSocketServer::newConnection, this, &WebSocketServer::onNewConnection);
    connect(server->engine(), &Engine::engineEvent, this, &WebSocketServer::onEngineEvent, Qt::DirectConnection);
}

WebSocketServer::~WebSocketServer()
{
    // They live in other threads, where they go.
    for (WebSocketConnection *connection : std::as_const(m_connections))
        connection->deleteLater();
    for (QObject *mailbox : std::as_const(m_mailboxes))
        mailbox->deleteLater();
}

QList<QWebSocket *> WebSocketServer::webSockets() const
{
    QList<QWebSocket *> sockets;
    for (const WebSocketConnection *connection : m_connections)
        sockets.append(connection->webSocket());
    return sockets;
}

void WebSocketServer::takeOver(QTcpSocket *socket)
{
    // The TLS of the shared port, if any, is already up: the take-over
    // speaks over the socket as it is and starts no handshake of its own.
    m_handshakingSockets.removeIf([](const QPointer<QTcpSocket> &known) { return known.isNull(); });
    m_handshakingSockets.append(socket);
    // The upgrade's head is whole within the head time-out of any request,
    // or the socket goes: Qt times out only the handshakes of the sockets
    // its own listener accepted. The timer stays in this thread; an
    // upgraded socket leaves the list before it moves to another.
    auto *headTimer = new QTimer(this);
    headTimer->setSingleShot(true);
    connect(headTimer, &QTimer::timeout, this, [this, headTimer, guarded = QPointer<QTcpSocket>(socket)] {
        headTimer->deleteLater();
        if (guarded && m_handshakingSockets.removeAll(guarded) > 0) {
            qWarning().noquote() << "Event socket upgrade not complete within" << HttpServer::RequestHeadTimeout
                                 << "ms; closed:" << guarded->peerAddress().toString();
            guarded->abort();
        }
    });
    connect(socket, &QObject::destroyed, headTimer, &QObject::deleteLater);
    headTimer->start(HttpServer::RequestHeadTimeout);
    // Qt's upgrade copies and searches the whole input again on every read,
    // in this thread, and buffers megabytes of a head that does not end: it
    // gets the socket only once the head is whole, within the bound.
    socket->setReadBufferSize(MaxUpgradeHeadBytes);
    if (takeUpgradeHead(socket))
        return;
    auto watches = std::make_shared<QList<QMetaObject::Connection>>();
    watches->append(connect(socket, &QIODevice::readyRead, this, [this, socket, watches] {
        if (!isUpgradeHeadDecided(socket))
            return;
        // Before the hand-over, which emits readyRead again.
        for (const QMetaObject::Connection &watch : std::as_const(*watches))
            disconnect(watch);
        takeUpgradeHead(socket);
    }));
    // Until then the socket is nobody else's to delete.
    watches->append(connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater));
}

UserSession *WebSocketServer::authenticate(QWebSocket *webSocket) const
{
    HttpContent headers;
    headers.addHeader(QStringLiteral("Cookie"), QString::fromLatin1(webSocket->request().rawHeader("Cookie")));
    const HttpRequest request(nullptr, HttpMethod::Get, QString(), headers, QByteArray(), HttpMultipartFormData());
    for (const HttpCookie &cookie : request.cookies()) {
        if (cookie.name() != CorvanUserSessionIdCookie::Name)
            continue;
        QByteArray userSessionId;
        if (!SecretHex::decode(cookie.value().toUtf8(), &userSessionId)) {
            qCritical().noquote() << "Cannot parse userSessionIdHex:" << SecretHex::masked(cookie.value().toUtf8());
            return nullptr;
        }
        // An ending session would close the socket a moment after its upgrade.
        UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(userSessionId);
        if (session && !session->isEnding())
            return session;
    }
    return nullptr;
}

bool WebSocketServer::isUpgradeHeadDecided(QTcpSocket *socket)
{
    const QByteArray head = socket->peek(MaxUpgradeHeadBytes);
    return head.contains("\r\n\r\n") || head.size() >= MaxUpgradeHeadBytes
           || socket->state() != QAbstractSocket::ConnectedState;
}

bool WebSocketServer::takeUpgradeHead(QTcpSocket *socket)
{
    if (!isUpgradeHeadDecided(socket))
        return false;
    const qsizetype headEnd = socket->peek(MaxUpgradeHeadBytes).indexOf("\r\n\r\n");
    // A client waits for the upgrade's answer before it sends a frame. The
    // WebSocket would read whatever follows the head as frames of its own,
    // before the event socket's reader takes the socket over and without
    // its checks.
    if (headEnd >= 0 && socket->bytesAvailable() > headEnd + 4) {
        qWarning().noquote() << "Event socket upgrade closed: bytes followed its head before the answer; peer:"
                             << socket->peerAddress().toString();
        socket->abort();
        socket->deleteLater();
        return true;
    }
    if (headEnd >= 0) {
        // Read as before the listener's bound: the pong held for a peer
        // that does not read counts on taking its pings in large reads.
        socket->setReadBufferSize(0);
        handleConnection(socket);
        return true;
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        qWarning().noquote() << "Event socket upgrade head longer than" << MaxUpgradeHeadBytes
                             << "bytes; closed:" << socket->peerAddress().toString();
        socket->abort();
    }
    socket->deleteLater();
    return true;
}

QTcpSocket *WebSocketServer::takeHandshakingSocket(const QWebSocket *webSocket)
{
    // The WebSocket does not tell its socket; the connection's ends do.
    QTcpSocket *found = nullptr;
    m_handshakingSockets.removeIf([&](const QPointer<QTcpSocket> &socket) {
        if (socket.isNull())
            return true;
        if (found || socket->peerPort() != webSocket->peerPort() || socket->localPort() != webSocket->localPort()
            || socket->peerAddress() != webSocket->peerAddress())
            return false;
        found = socket;
        return true;
    });
    return found;
}

void WebSocketServer::onNewConnection()
{
    QWebSocket *webSocket = nextPendingConnection();
    if (!webSocket)
        return;
    // Goes with the server if the peer never ends the closing.
    webSocket->setParent(this);
    webSocket->setMaxAllowedIncomingFrameSize(MaxIncomingBytes);
    webSocket->setMaxAllowedIncomingMessageSize(MaxIncomingBytes);
    QTcpSocket *tcpSocket = takeHandshakingSocket(webSocket);
    // A peer that left during the upgrade has already sent its disconnected.
    if (webSocket->state() == QAbstractSocket::UnconnectedState) {
        webSocket->deleteLater();
        return;
    }
    UserSession *session = authenticate(webSocket);
    if (!session) {
        refuse(webSocket, QStringLiteral("Authentication failed"));
        return;
    }
    int &userConnectionCount = m_connectionCountsByUserId[session->userId()];
    if (userConnectionCount >= MaxConnectionsPerUser) {
        qWarning() << "User" << session->userId() << "has" << userConnectionCount
                   << "event sockets; refused another";
        refuse(webSocket, QStringLiteral("Too many event sockets"));
        return;
    }
    ++userConnectionCount;
    auto *connection = new WebSocketConnection(webSocket, tcpSocket, session, nullptr, m_stallTimeout);
    // Without its socket the WebSocket goes on reading for itself.
    if (tcpSocket)
        new EventSocketFrameReader(webSocket, tcpSocket, MaxIncomingBytes, connection);
    connect(connection, &WebSocketConnection::disconnected, this,
            [this, connection] { removeConnection(connection); });
    connect(session, &QObject::destroyed, connection,
            [connection] { connection->webSocket()->close(QWebSocketProtocol::CloseCodeNormal, QString()); });
    m_connections.insert(connection);
    moveToSocketThread(connection, tcpSocket);
}

void WebSocketServer::refuse(QWebSocket *webSocket, const QString &reason)
{
    // A plain socket disconnects within close().
    connect(webSocket, &QWebSocket::disconnected, webSocket, &QObject::deleteLater);
    webSocket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
}

void WebSocketServer::moveToSocketThread(WebSocketConnection *connection, QTcpSocket *tcpSocket)
{
    // Only with a known socket of no other owner; otherwise it stays here.
    if (!tcpSocket || tcpSocket->parent())
        return;
    // The upgrade is done: the socket is the connection's from here on, no
    // longer watched by this server in this thread. A child after the
    // WebSocket, so it goes after it.
    tcpSocket->disconnect(this);
    tcpSocket->setParent(connection);
    connection->moveToThread(TcpConnectionPool::otherSocketThread());
}

void WebSocketServer::removeConnection(WebSocketConnection *connection)
{
    if (!m_connections.remove(connection))
        return;
    const auto count = m_connectionCountsByUserId.find(connection->userId());
    if (--count.value() == 0)
        m_connectionCountsByUserId.erase(count);
    connection->deleteLater();
}

void WebSocketServer::onEngineEvent(const EngineEvent &event)
{
    if (m_connections.isEmpty())
        return;
    EngineEventJsonSource source(m_server->engine());
    // One hand-over per thread, not one per connection: a thread is woken
    // once per event however many of its sockets take it.
    ThreadBatches batches;
    for (WebSocketConnection *connection : std::as_const(m_connections)) {
        UserSession *session = connection->userSession();
        // An ending session's requests are refused already; its socket
        // closes with it and hears nothing more meanwhile.
        if (!session || session->isEnding())
            continue;
        QStringList frames = source.framesFor(event, session->userId());
        if (!frames.isEmpty())
            batches[connection->thread()].append({connection, std::move(frames)});
    }
    if (batches.isEmpty())
        return;
    // An event tells of a write: it leaves once the write is on disk.
    m_server->tcpConnectionPool()->outbox()->afterStored(
        [self = QPointer<WebSocketServer>(this), batches = std::move(batches)](bool isStored) {
            if (self)
                self->deliver(batches, isStored);
        });
}

void WebSocketServer::deliver(const ThreadBatches &batches, bool isStored)
{
    for (auto batch = batches.begin(); batch != batches.end(); ++batch) {
        QMetaObject::invokeMethod(
            mailbox(batch.key()),
            [frames = batch.value(), isStored] {
                // In the connections' thread, where they are deleted: one
                // that went while the event waited for the disk is skipped.
                for (const auto &[connection, connectionFrames] : frames) {
                    if (!connection)
                        continue;
                    if (isStored)
                        connection->sendFrames(connectionFrames);
                    else
                        // Its client starts again from what is stored.
                        connection->webSocket()->close(QWebSocketProtocol::CloseCodeBadOperation,
                                                       QStringLiteral("Storage failure"));
                }
            },
            Qt::QueuedConnection);
    }
}

QObject *WebSocketServer::mailbox(QThread *thread)
{
    QObject *&mailbox = m_mailboxes[thread];
    if (!mailbox) {
        mailbox = new QObject;
        mailbox->moveToThread(thread);
    }
    return mailbox;
}

} // namespace http_request_processor_impl
