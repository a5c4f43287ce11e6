#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>

class HttpRequest;
class HttpRequestContext;
class HttpServer;
class QTcpSocket;

namespace http_server_core_impl {

class HttpRequestStreamReader;
class HttpResponseStreamWriter;

// One connection: reads its requests, announces each one with a fresh
// response, and writes the responses back in request order. At most
// HttpServer::MaxRequestsInFlight requests wait for their answers; then
// reading pauses until one has left. The server's time-outs close a
// connection that sends its head too slowly, lets its body or its
// answer stall, or idles between requests.
class ServerSocketHandler : public QObject
{
    Q_OBJECT

public:
    // Input a connection buffers unread, beyond the longest head line.
    static constexpr qint64 ReadBufferSize = 65536;

    ServerSocketHandler(QTcpSocket *socket, HttpServer *server);

signals:
    void httpRequest(HttpRequestContext *ctx);

public slots:
    void onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request);
    void onHttpResponseStreamWriterFinished(bool keepAlive);
    void onHttpRequestContextResponseReady();
    void onHttpRequestStreamReaderError();
    void onHttpRequestStreamReaderRefused(HttpRequest *request, int statusCode);
    void onHttpResponseStreamWriterError();

private:
    // What the connection waits for from its peer.
    enum class ReadWait { Nothing, NextRequest, RequestHead, BodyProgress };

    // Takes the context into the queue of answers; it counts as in flight.
    void enqueue(HttpRequestContext *context);
    bool answerRequestHead(HttpRequest *head);
    void writeNextReadyResponse();
    void updateReadTimer();
    void closeOnTimeout(const char *reason);

    HttpServer *m_server;
    QTcpSocket *m_socket;
    HttpRequestStreamReader *m_requestReader;
    HttpResponseStreamWriter *m_responseWriter;
    struct Pending
    {
        QPointer<HttpRequestContext> context;
        bool ready = false;
    };
    // Announced contexts whose responses have not started, in request
    // order; never more than the requests in flight.
    std::deque<Pending> m_pending;
    // Announced and not yet written out, the one being written included.
    int m_inFlight = 0;
    bool m_writing = false;
    QTimer m_readTimer;
    QTimer m_writeTimer;
    ReadWait m_readWait = ReadWait::Nothing;
    qint64 m_bytesConsumed = 0;
    qint64 m_requestsRead = 0;
    qint64 m_requestsTimed = 0;
};

} // namespace http_server_core_impl
