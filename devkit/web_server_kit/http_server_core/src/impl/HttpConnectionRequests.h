#pragma once

#include <QHash>
#include <QObject>

class HttpRequest;
class HttpRequestContext;
class HttpServer;

namespace http_server_core_impl {

class ServerSocketHandler;

// The server's side of one connection, in the server's thread: makes a
// context of each whole request the connection's handler reads, announces
// it (or answers it itself: a refusal, a head the server's check answers)
// and hands each ready answer to the handler's thread, which then owns it.
// The contexts not yet answered are its children and go with it when the
// connection ends; it deletes the handler as it goes.
class HttpConnectionRequests : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Request, Head, Refusal };

    explicit HttpConnectionRequests(HttpServer *server);
    ~HttpConnectionRequests() override;

    void setHandler(ServerSocketHandler *handler) { m_handler = handler; }
    // Adopts the request, moved to this thread; statusCode is a refusal's.
    void onRequest(quint64 id, HttpRequest *request, Kind kind, int statusCode);
    // The connection is over: deletes this, its unanswered contexts and
    // the handler.
    void onEnded();

signals:
    void httpRequest(HttpRequestContext *ctx);

private:
    void handBack(HttpRequestContext *context);
    // The handler's slot for id is given up: its context went unanswered.
    void onContextDestroyed(QObject *context);
    // The answer to request id, or null for none, to the handler's thread.
    void passToHandler(quint64 id, HttpRequestContext *context);

    HttpServer *const m_server;
    ServerSocketHandler *m_handler = nullptr;
    // Unanswered contexts and their requests' numbers.
    QHash<const QObject *, quint64> m_ids;
};

} // namespace http_server_core_impl
