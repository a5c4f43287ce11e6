#include "HttpConnectionRequests.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "ServerSocketHandler.h"

#include <QPointer>

#include <memory>

namespace http_server_core_impl {

HttpConnectionRequests::HttpConnectionRequests(HttpServer *server)
    : QObject(server), m_server(server)
{
}

HttpConnectionRequests::~HttpConnectionRequests()
{
    // Queued behind every answer handed over before.
    if (m_handler)
        m_handler->deleteLater();
}

void HttpConnectionRequests::onRequest(quint64 id, HttpRequest *request, Kind kind, int statusCode)
{
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    m_ids.insert(context, id);
    // Queued: the code that made the answer ready may still be using the
    // context on its way back.
    connect(context, &HttpRequestContext::responseReady, this, [this, context] { handBack(context); },
            Qt::QueuedConnection);
    connect(context, &QObject::destroyed, this, &HttpConnectionRequests::onContextDestroyed);
    switch (kind) {
    case Kind::Request:
        emit httpRequest(context);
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
    const bool answered = m_server->checkRequestHead(context);
    if (!answered) {
        m_ids.remove(context);
        context->disconnect(this);
        delete context;
    }
    // Before the answer, which is handed back on a later turn.
    ServerSocketHandler *handler = m_handler;
    QMetaObject::invokeMethod(handler, [handler, answered] { handler->onHeadVerdict(answered); },
                              Qt::QueuedConnection);
}

void HttpConnectionRequests::handBack(HttpRequestContext *context)
{
    if (!m_ids.contains(context))
        return;
    // The gate may hold the answer for some turns; it stays this
    // connection's meanwhile and goes with it.
    disconnect(context, &HttpRequestContext::responseReady, this, nullptr);
    m_server->passAnswer([this, context = QPointer<HttpRequestContext>(context)](bool isSound) {
        if (!context)
            return;
        if (!isSound)
            context->response()->replaceByServerError();
        context->disconnect(this);
        context->setParent(nullptr);
        context->moveToThread(m_handler->thread());
        passToHandler(m_ids.take(context), context);
    });
}

void HttpConnectionRequests::onContextDestroyed(QObject *context)
{
    if (m_ids.contains(context))
        passToHandler(m_ids.take(context), nullptr);
}

void HttpConnectionRequests::passToHandler(quint64 id, HttpRequestContext *context)
{
    // Deleted with the call when the handler is gone first.
    auto owned = std::make_shared<std::unique_ptr<HttpRequestContext>>(context);
    ServerSocketHandler *handler = m_handler;
    QMetaObject::invokeMethod(handler, [handler, id, owned] { handler->onAnswerReady(id, owned->release()); },
                              Qt::QueuedConnection);
}

void HttpConnectionRequests::onEnded()
{
    delete this;
}

} // namespace http_server_core_impl
