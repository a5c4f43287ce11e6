#pragma once

#include <QObject>

class HttpRequest;
class HttpRequestContext;
class HttpSession;
class HttpSessionPool;
class QTcpSocket;

// Serves HTTP/1.1 on sockets that are already connected and known to carry
// HTTP; each parsed request comes out of httpRequest() with its response.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent = nullptr);

    HttpSessionPool *httpSessionPool() const { return m_sessionPool; }

    virtual HttpSession *createHttpSession();
    virtual HttpRequestContext *createHttpRequestContext(HttpRequest *request);

public slots:
    void handleIncomingConnection(QTcpSocket *socket);

signals:
    // The receiver makes ctx's response ready exactly once and never deletes
    // ctx; the context dies with its connection.
    void httpRequest(HttpRequestContext *ctx);

private:
    HttpSessionPool *m_sessionPool;
};
