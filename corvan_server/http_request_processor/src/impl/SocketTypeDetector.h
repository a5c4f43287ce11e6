#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace http_request_processor_impl {

// Tells a connection for the event WebSocket from plain HTTP by its first
// bytes: exactly "GET " + the event path + " ", compared byte for byte and
// left in the socket for the server that takes it over. Each socket is
// classified once, on a later turn of the event loop than the bytes that
// decide it; one whose deciding bytes do not come within the time-out is
// closed.
class SocketTypeDetector : public QObject
{
    Q_OBJECT

public:
    // Milliseconds from the hand-over.
    static constexpr int ClassificationTimeout = 10000;

    SocketTypeDetector(const QString &eventPath, QObject *parent, int timeout = ClassificationTimeout);
    // Closes the sockets not yet classified, which nothing else owns.
    ~SocketTypeDetector() override;

    void handleConnection(QTcpSocket *socket);

signals:
    void newTcpSocketConnection(QTcpSocket *socket);
    void newWebSocketConnection(QTcpSocket *socket);

private:
    void detect(QTcpSocket *socket);
    void forget(QTcpSocket *socket);

    const QString m_eventPath;
    const QByteArray m_probe;
    const int m_timeout;
    struct Pending
    {
        QList<QMetaObject::Connection> connections;
        // The detector's own: a socket handed on moves to another thread.
        QTimer *timeout = nullptr;
    };
    // The sockets still waiting for their first bytes.
    QHash<QTcpSocket *, Pending> m_pending;
};

} // namespace http_request_processor_impl
