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

    // Caps of a multipart body, which is read before any authentication:
    // its number of parts and its bytes. A body past either is answered 413
    // and its connection closed. For connections handled from here on.
    void setMultipartLimits(int maxParts, qint64 maxBodyBytes);
    int maxMultipartParts() const { return m_maxMultipartParts; }
    qint64 maxMultipartBodyBytes() const { return m_maxMultipartBodyBytes; }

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
    int m_maxMultipartParts;
    qint64 m_maxMultipartBodyBytes;
};
