/*
 * Sends frames to one peer and drops the peer when it stops taking them. sendFrames starts a stall
 * timer once bytes are waiting, onProgress restarts or stops it as bytes leave, and cutOff aborts
 * the socket when the timer runs out or the queue passes the hard bound. All of this must run in
 * the connection's thread, which the timer and socket share.
 */
#include "WebSocketConnection.h"

#include "UserSession.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketConnection::WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket, UserSession *userSession,
                                         QObject *parent, int stallTimeout)
    : QObject(parent)
    , m_webSocket(webSocket)
    , m_tcpSocket(tcpSocket)
    , m_userSession(userSession)
    , m_userId(userSession ? userSession->userId() : 0)
    // A child, so that it moves with the connection.
    , m_stallTimer(this)
{
    // As a child, the WebSocket moves between threads and is deleted together with the connection.
    m_webSocket->setParent(this);
    connect(m_webSocket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        if (queuedBytes() > 0)
            cutOff(queuedBytes());
    });
    // What leaves the machine: a TLS socket's encrypted bytes.
    if (auto *sslSocket = qobject_cast<QSslSocket *>(m_tcpSocket.data()))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &WebSocketConnection::onProgress);
    else if (m_tcpSocket)
        connect(m_tcpSocket.data(), &QIODevice::bytesWritten, this, &WebSocketConnection::onProgress);
    else
        connect(m_webSocket, &QWebSocket::bytesWritten, this, &WebSocketConnection::onProgress);
}

// With 20 MiB queued, progress leaves the timer running towards its end; at 10 MiB it gets a full
// interval again.
void WebSocketConnection::onProgress()
{
    const qint64 queued = queuedBytes();
    if (queued == 0)
        m_stallTimer.stop();
    // Over the bound a trickle does not count: the backlog must get below it.
    else if (queued <= MaxQueuedBytes)
        m_stallTimer.start();
}

void WebSocketConnection::cutOff(qint64 queued)
{
    qWarning().noquote() << "The event socket of user" << m_userId << "left"
                         << queued << "bytes unread; closing it; peer:" << m_webSocket->peerAddress().toString();
    m_stallTimer.stop();
    // Emits disconnected, which ends the connection.
    m_webSocket->abort();
}

// Accepts a null tcpSocket: the cast then yields null and only the WebSocket's count remains.
qint64 WebSocketConnection::unsentBytes(const QWebSocket *webSocket, const QTcpSocket *tcpSocket)
{
    qint64 bytes = webSocket->bytesToWrite();
    if (const auto *sslSocket = qobject_cast<const QSslSocket *>(tcpSocket))
        bytes += sslSocket->encryptedBytesToWrite();
    return bytes;
}

qint64 WebSocketConnection::queuedBytes() const
{
    return unsentBytes(m_webSocket, m_tcpSocket.data());
}

void WebSocketConnection::sendFrames(const QStringList &frames)
{
    for (const QString &frame : frames) {
        if (m_webSocket->state() != QAbstractSocket::ConnectedState)
            return;
        const qint64 queued = queuedBytes();
        // Tested before the frame is added, so one frame of any size can still enter a short
        // queue.
        if (queued > HardQueuedBytes) {
            cutOff(queued);
            return;
        }
        m_webSocket->sendTextMessage(frame);
        // From here the peer must take bytes within the stall time-out.
        if (!m_stallTimer.isActive() && queuedBytes() > 0)
            m_stallTimer.start();
    }
}

} // namespace http_request_processor_impl
