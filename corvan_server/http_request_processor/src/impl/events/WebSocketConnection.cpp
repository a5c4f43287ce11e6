#include "WebSocketConnection.h"

#include "UserSession.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketConnection::WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket, UserSession *userSession,
                                         QObject *parent)
    : QObject(parent)
    , m_webSocket(webSocket)
    , m_tcpSocket(tcpSocket)
    , m_userSession(userSession)
{
    m_webSocket->setParent(this);
    connect(m_webSocket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
}

qint64 WebSocketConnection::queuedBytes() const
{
    qint64 bytes = m_webSocket->bytesToWrite();
    if (const auto *sslSocket = qobject_cast<const QSslSocket *>(m_tcpSocket.data()))
        bytes += sslSocket->encryptedBytesToWrite();
    return bytes;
}

void WebSocketConnection::sendFrames(const QStringList &frames)
{
    for (const QString &frame : frames) {
        if (m_webSocket->state() != QAbstractSocket::ConnectedState)
            return;
        const qint64 queued = queuedBytes();
        if (queued > MaxQueuedBytes) {
            qWarning().noquote() << "The event socket of user" << (m_userSession ? m_userSession->userId() : 0)
                                 << "left" << queued << "bytes unread; closing it; peer:" << m_webSocket->peerAddress().toString();
            // Emits disconnected, which ends the connection.
            m_webSocket->abort();
            return;
        }
        m_webSocket->sendTextMessage(frame);
    }
}

} // namespace http_request_processor_impl
