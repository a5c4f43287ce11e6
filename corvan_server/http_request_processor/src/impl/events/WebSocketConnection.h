#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWebSocket;
class UserSession;

namespace http_request_processor_impl {

// One authenticated event socket of a user session. Owns its socket.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    WebSocketConnection(QWebSocket *webSocket, UserSession *userSession, QObject *parent);

    QWebSocket *webSocket() const { return m_webSocket; }
    // Null once the session is gone.
    UserSession *userSession() const { return m_userSession; }
    // Queues the frames in the socket, in order.
    void sendFrames(const QStringList &frames);

signals:
    void disconnected();

private:
    QWebSocket *const m_webSocket;
    QPointer<UserSession> m_userSession;
};

} // namespace http_request_processor_impl
