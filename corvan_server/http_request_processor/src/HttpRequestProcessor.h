#pragma once

#include <QList>
#include <QObject>
#include <QString>

class CorvanServer;
class NetworkMessageProcessor;
class QTcpSocket;
class QWebSocket;

// The HTTP front end of the server: the JSON web API under "/api/v1/", its
// event WebSocket and the web client's files, served on the sockets the
// listener found to speak HTTP. Main thread only; the connections' sockets
// are read and written in socket threads apart from the binary protocol's.
class HttpRequestProcessor : public QObject
{
    Q_OBJECT

public:
    // An empty webRootDir serves the web client compiled into the program.
    static HttpRequestProcessor *create(CorvanServer *server, NetworkMessageProcessor *networkMessageProcessor,
                                        const QString &webRootDir, QObject *parent);

    // The authenticated event sockets; each lives in its own thread and is
    // used there only. For measurements.
    virtual QList<QWebSocket *> eventSockets() const = 0;

public slots:
    // Takes the socket over.
    virtual void handleHttpConnection(QTcpSocket *tcpSocket) = 0;

protected:
    explicit HttpRequestProcessor(QObject *parent);
};
