#pragma once

#include "UserSession.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

class QWebSocket;

namespace http_request_processor_impl {

// One authenticated event socket of a user session. Owns its socket and
// lives in its socket's thread; the server's thread hands it the frames.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // A peer that takes none of what waits for it for the stall time-out,
    // or lets more than MaxQueuedBytes wait for that long however it
    // trickles, has stopped reading; it is cut off rather than kept in
    // memory. A peer that reads is never cut for one large event or a
    // burst of them, only past HardQueuedBytes.
    static constexpr qint64 MaxQueuedBytes = 16 * 1024 * 1024;
    static constexpr qint64 HardQueuedBytes = 4 * MaxQueuedBytes;
    static constexpr int StallTimeout = 20000;

    // tcpSocket, when known, is the socket under webSocket; a TLS socket
    // holds its encrypted bytes out of the WebSocket's count.
    WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket, UserSession *userSession, QObject *parent,
                        int stallTimeout = StallTimeout);

    // What webSocket holds unsent, a TLS socket's encrypted bytes too.
    static qint64 unsentBytes(const QWebSocket *webSocket, const QTcpSocket *tcpSocket);

    QWebSocket *webSocket() const { return m_webSocket; }
    // Null once the session is gone; read in the server's thread.
    UserSession *userSession() const { return m_userSession; }
    qint64 userId() const { return m_userId; }
    // Queues the frames in the socket, in order; aborts the socket when the
    // peer stops reading.
    void sendFrames(const QStringList &frames);

signals:
    void disconnected();

private:
    qint64 queuedBytes() const;
    // Bytes left: the stall time-out starts again while the queue is
    // within MaxQueuedBytes, and ends once it is empty.
    void onProgress();
    void cutOff(qint64 queued);

    QWebSocket *const m_webSocket;
    const QPointer<QTcpSocket> m_tcpSocket;
    QPointer<UserSession> m_userSession;
    // Taken at the start: the session may go in another thread.
    const qint64 m_userId;
    QTimer m_stallTimer;
};

} // namespace http_request_processor_impl
