#include "WebSocketConnection.h"

#include "UserSession.h"

#include <QWebSocket>

namespace http_request_processor_impl {

WebSocketConnection::WebSocketConnection(QWebSocket *webSocket, UserSession *userSession, QObject *parent)
    : QObject(parent)
    , m_webSocket(webSocket)
    , m_userSession(userSession)
{
    m_webSocket->setParent(this);
    connect(m_webSocket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
}

void WebSocketConnection::sendFrames(const QStringList &frames)
{
    for (const QString &frame : frames)
        m_webSocket->sendTextMessage(frame);
}

} // namespace http_request_processor_impl
