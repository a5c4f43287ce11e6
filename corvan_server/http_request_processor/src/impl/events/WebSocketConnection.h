#pragma once

#include "UserSession.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

class QWebSocket;

namespace http_request_processor_impl {

// One authenticated event socket of a user session. Owns its socket.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // A peer that lets this much wait for it has stopped reading; it is
    // cut off rather than kept in memory.
    static constexpr qint64 MaxQueuedBytes = 16 * 1024 * 1024;

    // tcpSocket, when known, is the socket under webSocket; a TLS socket
    // holds its encrypted bytes out of the WebSocket's count.
    WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket, UserSession *userSession, QObject *parent);

    QWebSocket *webSocket() const { return m_webSocket; }
    // Null once the session is gone.
    UserSession *userSession() const { return m_userSession; }
    // Queues the frames in the socket, in order; aborts the socket when the
    // peer leaves more than MaxQueuedBytes unread.
    void sendFrames(const QStringList &frames);

signals:
    void disconnected();

private:
    qint64 queuedBytes() const;

    QWebSocket *const m_webSocket;
    const QPointer<QTcpSocket> m_tcpSocket;
    QPointer<UserSession> m_userSession;
};

} // namespace http_request_processor_impl
