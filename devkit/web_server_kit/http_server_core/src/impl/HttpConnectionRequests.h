#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

class HttpRequest;
class HttpRequestContext;
class HttpServer;

namespace http_server_core_impl {

class HttpThreadQueue;
class ServerSocketHandler;

// The server's side of one connection, in the server's thread: makes a
// context of each whole request the connection's handler reads, announces
// it (or answers it itself: a refusal, a head the server's check answers)
// and hands each ready answer, as bytes, to the handler's thread through
// the queue of that thread; the context then goes. The contexts not yet
// answered are its children and go with it when the connection ends; it
// deletes the handler as it goes.
class HttpConnectionRequests : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Request, Head, Refusal };

    HttpConnectionRequests(HttpServer *server, std::shared_ptr<HttpThreadQueue> queue);
    ~HttpConnectionRequests() override;

    void setHandler(ServerSocketHandler *handler) { m_handler = handler; }
    // Adopts the request, moved to this thread; statusCode is a refusal's.
    void onRequest(quint64 id, HttpRequest *request, Kind kind, int statusCode);
    // The connection is over: deletes this, its unanswered contexts and
    // the handler.
    void onEnded();
    // From a context of this connection whose response was made ready.
    void onAnswerMade(HttpRequestContext *context);
    // On a later turn than the answers were made.
    void handBackMadeAnswers();

private:
    void handBack(HttpRequestContext *context);
    void release(HttpRequestContext *context, bool isSound);

    HttpServer *const m_server;
    ServerSocketHandler *m_handler = nullptr;
    const std::shared_ptr<HttpThreadQueue> m_queue;
    // Unanswered contexts and their requests' numbers.
    QHash<const HttpRequestContext *, quint64> m_ids;
    // Made ready, in that order, and not yet handed back.
    QList<HttpRequestContext *> m_made;
    // The head whose body is being read, unanswered, kept until its
    // request or refusal comes or the connection ends.
    HttpRequestContext *m_headReadingBody = nullptr;
    bool m_isEnded = false;
};

} // namespace http_server_core_impl
