#pragma once

#include "HttpRequestProcessor.h"
#include "HttpServer.h"

#include "client_server_protocol/TextMessageFrameBudget.h"

class HttpRequestContext;
class HttpResponse;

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
    // The largest body read into memory: a JSON request with a message
    // text of the largest length, every character escaped ("\\uXXXX").
    static constexpr qint64 MaxJsonBodySize = 6 * qint64(client_server_protocol::TextMessageFrameBudget::MaxTextLength) + 65536;
    // The largest body read without credentials: a log-in's JSON, whose
    // user name and password are far smaller.
    static constexpr qint64 MaxAnonymousBodySize = 65536;

    HttpRequestProcessorImpl(CorvanServer *server, NetworkMessageProcessor *networkMessageProcessor,
                             const QString &webRootDir, QObject *parent);
    ~HttpRequestProcessorImpl() override;

    void handleHttpConnection(QTcpSocket *tcpSocket) override;
    QList<QWebSocket *> eventSockets() const override;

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
    // Answers an API request with a body from its head when it carries no
    // valid credentials, so that no anonymous body is read but a log-in's.
    HttpServer::HeadVerdict checkCredentials(HttpRequestContext *head);
    static void addCommonHeaders(HttpResponse *response);

    NetworkMessageProcessor *const m_networkMessageProcessor;
    const QString m_webRootDir;
    HttpServer *const m_httpServer;
    UserAuthenticator *const m_userAuthenticator;
    SocketTypeDetector *const m_socketTypeDetector;
    WebClientSources *const m_webClientSources;
    WebSocketServer *const m_webSocketServer;
};

} // namespace http_request_processor_impl
