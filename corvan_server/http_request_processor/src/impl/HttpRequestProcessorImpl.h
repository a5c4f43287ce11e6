#pragma once

#include "HttpRequestProcessor.h"

class HttpRequestContext;
class HttpServer;

namespace http_request_processor_impl {

class SocketTypeDetector;
class UserAuthenticator;
class WebClientSources;
class WebSocketServer;

// The front door of the web side: event WebSocket connections apart from
// plain HTTP, then per request the host check, the redirect of
// unencrypted connections to https, the CORS and cache headers, OPTIONS,
// and the dispatch to the JSON API or the web client. Every request gets
// exactly one answer.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
    Q_OBJECT

public:
    static constexpr char EventPath[] = "/api/v1/events";

    HttpRequestProcessorImpl(CorvanServer *server, NetworkMessageProcessor *networkMessageProcessor,
                             const QString &webRootDir, QObject *parent);

    void handleHttpConnection(QTcpSocket *tcpSocket) override;

    HttpServer *httpServer() const { return m_httpServer; }
    WebSocketServer *webSocketServer() const { return m_webSocketServer; }

    // Answers a request for a file of the web client from the web root
    // directory or, without one, from the compiled-in archive; false when
    // the path names no such file and nothing was sent.
    static bool serveWebClient(HttpRequestContext *context, const QString &webRootDir, WebClientSources *sources);
    // path: normalised, beginning with "/".
    static void serveWebRootFile(const QString &path, HttpRequestContext *context, const QString &webRootDir);
    static QString htmlPage(const QString &text);

private slots:
    void onHttpRequest(HttpRequestContext *context);
    void onWebSocketConnection(QTcpSocket *tcpSocket);

private:
    void routeJsonRequest(HttpRequestContext *context);

    NetworkMessageProcessor *const m_networkMessageProcessor;
    const QString m_webRootDir;
    HttpServer *const m_httpServer;
    UserAuthenticator *const m_userAuthenticator;
    SocketTypeDetector *const m_socketTypeDetector;
    WebClientSources *const m_webClientSources;
    WebSocketServer *const m_webSocketServer;
};

} // namespace http_request_processor_impl
