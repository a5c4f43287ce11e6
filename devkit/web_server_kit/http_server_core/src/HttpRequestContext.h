#pragma once

#include <QObject>

class HttpRequest;
class HttpResponse;
class HttpServer;

namespace http_server_core_impl {
class HttpConnectionRequests;
}

// Pairs one request with its fresh response and relays the response's
// responseReady().
class HttpRequestContext : public QObject
{
    Q_OBJECT

public:
    // The server is also the parent; the request is adopted.
    HttpRequestContext(HttpServer *parent, HttpRequest *request);

    HttpServer *httpServer() const { return m_server; }
    HttpRequest *request() const { return m_request; }
    HttpResponse *response() const { return m_response; }

signals:
    void responseReady();

private:
    friend class HttpResponse;
    friend class http_server_core_impl::HttpConnectionRequests;

    // From the response: told without a connection per request, as every
    // request of a connection needs it.
    void onResponseReady();

    HttpServer *m_server;
    HttpRequest *m_request;
    HttpResponse *m_response;
    // The connection that waits for the answer, once it took the context.
    http_server_core_impl::HttpConnectionRequests *m_connection = nullptr;
};
