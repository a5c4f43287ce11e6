#pragma once

#include <QObject>

class HttpRequest;
class HttpResponse;
class HttpServer;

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
    HttpServer *m_server;
    HttpRequest *m_request;
    HttpResponse *m_response;
};
