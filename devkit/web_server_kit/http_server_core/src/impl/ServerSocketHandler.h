#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class HttpRequest;
class HttpRequestContext;
class HttpServer;
class QTcpSocket;

namespace http_server_core_impl {

class HttpRequestStreamReader;
class HttpResponseStreamWriter;

// One connection: reads its requests, announces each one with a fresh
// response, and writes the responses back in request order.
class ServerSocketHandler : public QObject
{
    Q_OBJECT

public:
    ServerSocketHandler(QTcpSocket *socket, HttpServer *server);

signals:
    void httpRequest(HttpRequestContext *ctx);

public slots:
    void onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request);
    void onHttpResponseStreamWriterFinished(bool keepAlive);
    void onHttpRequestContextResponseReady();
    void onHttpRequestStreamReaderError();
    void onHttpRequestStreamReaderPayloadTooLarge(HttpRequest *request);
    void onHttpResponseStreamWriterError();

private:
    void writeNextReadyResponse();

    HttpServer *m_server;
    QTcpSocket *m_socket;
    HttpRequestStreamReader *m_requestReader;
    HttpResponseStreamWriter *m_responseWriter;
    // Announced contexts whose responses have not started, in request order.
    QList<QPointer<HttpRequestContext>> m_pending;
    QList<HttpRequestContext *> m_ready;
    bool m_writing = false;
};

} // namespace http_server_core_impl
