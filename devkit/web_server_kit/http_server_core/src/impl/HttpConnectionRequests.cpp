#include "HttpConnectionRequests.h"

#include "HttpAnswer.h"
#include "HttpMadeAnswers.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpThreadQueue.h"
#include "ServerSocketHandler.h"

#include <QPointer>

#include <utility>

namespace http_server_core_impl {

HttpConnectionRequests::HttpConnectionRequests(HttpServer *server, std::shared_ptr<HttpThreadQueue> queue)
    : QObject(server), m_server(server), m_queue(std::move(queue))
{
}

HttpConnectionRequests::~HttpConnectionRequests()
{
    // The handler drops what still waits for it in the queue as it goes.
    // An ended connection's takes its turn in the queue; with the server
    // going, the thread's loop may not run another turn.
    if (m_handler && m_isEnded)
        m_queue->addDeletion(m_handler);
    else if (m_handler)
        m_handler->deleteLater();
}

void HttpConnectionRequests::onRequest(quint64 id, HttpRequest *request, Kind kind, int statusCode)
{
    // Nothing is read behind a head let through but its body: whatever
    // comes next on the connection is that head's outcome.
    delete std::exchange(m_headReadingBody, nullptr);
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    m_ids.insert(context, id);
    context->m_connection = this;
    switch (kind) {
    case Kind::Request:
        emit m_server->httpRequest(context);
        return;
    case Kind::Refusal:
        // Without Keep-Alive in the request the answer closes the connection.
        context->response()->headers().setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
        context->response()->sendStatusCode(statusCode);
        return;
    case Kind::Head:
        break;
    }
    context->response()->headers().setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    const HttpServer::HeadVerdict verdict = m_server->checkRequestHead(context);
    if (verdict != HttpServer::HeadVerdict::Answered) {
        m_ids.remove(context);
        m_made.removeOne(context);
        context->m_connection = nullptr;
        m_headReadingBody = context;
    }
    // Before the answer, which is handed back on a later turn.
    m_queue->addVerdict(m_handler, verdict);
}

void HttpConnectionRequests::onAnswerMade(HttpRequestContext *context)
{
    // A response made ready twice is handed back once.
    context->m_connection = nullptr;
    if (!m_ids.contains(context))
        return;
    m_made.append(context);
    if (m_made.size() == 1)
        m_server->madeAnswers()->add(this);
}

void HttpConnectionRequests::handBackMadeAnswers()
{
    for (HttpRequestContext *context : std::exchange(m_made, {}))
        handBack(context);
}

void HttpConnectionRequests::handBack(HttpRequestContext *context)
{
    // The gate may hold the answer for some turns; it stays this
    // connection's meanwhile and goes with it.
    m_server->passAnswer([connection = QPointer<HttpConnectionRequests>(this), context](bool isSound) {
        if (connection && connection->m_ids.contains(context))
            connection->release(context, isSound);
    });
}

void HttpConnectionRequests::release(HttpRequestContext *context, bool isSound)
{
    if (!isSound)
        context->response()->replaceByServerError();
    const quint64 id = m_ids.take(context);
    HttpAnswer answer = HttpAnswer::fromContext(context, m_queue->thread());
    delete context;
    m_queue->addAnswer(m_handler, id, std::move(answer));
}

void HttpConnectionRequests::onEnded()
{
    m_isEnded = true;
    delete this;
}

} // namespace http_server_core_impl
