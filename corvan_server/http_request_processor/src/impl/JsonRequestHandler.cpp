/*
 * Carries one JSON API call from init to its answer. run wraps start, which builds and
 * bounds-checks the protocol request, gets a request handler for it and starts it; the response
 * comes back through onResponseCreated, is turned into JSON and ends in finish. finish and
 * finishWithOwnAnswer share m_isFinished, so whichever comes first settles the call. Two static
 * collections track the objects, one of all living handlers and one of those waiting for deletion.
 * init must come before run: without it there is no processor to make a request handler and no
 * context to write to.
 */
#include "JsonRequestHandler.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "NetworkMessageProcessor.h"
#include "RequestFieldBounds.h"
#include "RequestHandler.h"
#include "UserAuthenticator.h"

#include "DataLayerException.h"
#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSet>

#include <memory>

using client_server_protocol::Request;
using client_server_protocol::Response;

namespace http_request_processor_impl {

namespace {

// The handlers finished in one turn of the main thread go together on one
// queued call: a deferred deletion each would wake the loop once per request.
QList<QPointer<JsonRequestHandler>> &jsonRequestHandlersFinished()
{
    static QList<QPointer<JsonRequestHandler>> handlers;
    return handlers;
}

void deleteJsonRequestHandlerLater(JsonRequestHandler *handler)
{
    QList<QPointer<JsonRequestHandler>> &handlers = jsonRequestHandlersFinished();
    handlers.append(handler);
    // Only the append that finds the list empty posts the call. Three handlers finishing in one
    // turn give sizes 1, 2 and 3, hence one call; deleteFinished empties the list, so the next to
    // finish posts again.
    if (handlers.size() > 1)
        return;
    // Queued, because finish is called from the handler's own methods, which still have to return
    // through it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { JsonRequestHandler::deleteFinished(); },
        Qt::QueuedConnection);
}

// Every handler not yet deleted, finished or not: one whose next step a
// stop never runs (a file stored on the thread pool, a write's flush) has
// no other owner.
QSet<JsonRequestHandler *> &jsonRequestHandlersAlive()
{
    static QSet<JsonRequestHandler *> handlers;
    return handlers;
}

} // namespace

void JsonRequestHandler::deleteAllOf(const NetworkMessageProcessor *processor)
{
    // The loop walks a copy, as each destructor removes its handler from the live set.
    const QSet<JsonRequestHandler *> alive = jsonRequestHandlersAlive();
    for (JsonRequestHandler *handler : alive) {
        // One may take others along (its children).
        if (jsonRequestHandlersAlive().contains(handler) && handler->m_networkMessageProcessor == processor)
            delete handler;
    }
}

void JsonRequestHandler::deleteFinished()
{
    // The list is emptied before the first deletion, so a handler finishing meanwhile lands in a
    // fresh list and posts its own call. Entries that deleteAllOf already deleted have become
    // null, and deleting null does nothing.
    for (const QPointer<JsonRequestHandler> &finished : std::exchange(jsonRequestHandlersFinished(), {}))
        delete finished.data();
}

JsonRequestHandler::JsonRequestHandler()
    : QObject(nullptr)
{
    jsonRequestHandlersAlive().insert(this);
}

JsonRequestHandler::~JsonRequestHandler()
{
    jsonRequestHandlersAlive().remove(this);
}

void JsonRequestHandler::init(qint64 userId, const QByteArray &userSessionId, HttpRequestContext *context,
                              NetworkMessageProcessor *networkMessageProcessor)
{
    m_userId = userId;
    m_userSessionId = userSessionId;
    m_context = context;
    m_networkMessageProcessor = networkMessageProcessor;
}

CorvanServer *JsonRequestHandler::server() const
{
    return m_networkMessageProcessor ? m_networkMessageProcessor->server() : nullptr;
}

void JsonRequestHandler::start()
{
    JsonResponse failure;
    const std::unique_ptr<Request> request(createRequestWithError(&failure));
    if (!request) {
        finish(failure);
        return;
    }
    // The bounds of the binary road's fields, before anything reads a value.
    if (const QString refusal = RequestFieldBounds::refusal(*request); !refusal.isEmpty()) {
        qWarning().noquote() << refusal;
        finish(JsonResponse(refusal));
        return;
    }
    // Null covers lapsed credentials, a refused permission and a type without a handler alike; the
    // client gets the same 500 for each.
    RequestHandler *requestHandler = tryCreateRequestHandler(*request, m_userSessionId);
    if (!requestHandler) {
        finish(JsonResponse(JsonResponse::InternalError,
                            QStringLiteral("Cannot create RequestHandler for ") + request->type().name()));
        return;
    }
    // Connected before the start, since the answer may come while startAndDeleteLater is still
    // running. Being direct, the slot then runs inside that call, and what it throws can reach the
    // catch in startRequestHandler.
    connect(requestHandler, &RequestHandler::responseCreated, this, &JsonRequestHandler::onResponseCreated,
            Qt::DirectConnection);
    startRequestHandler(requestHandler);
}

void JsonRequestHandler::startRequestHandler(RequestHandler *handler)
{
    // The handler may be gone by the time an exception arrives; the guard is then null, and is
    // tested before each use.
    const QPointer<RequestHandler> guard(handler);
    try {
        handler->startAndDeleteLater();
    } catch (const DataLayerException &exception) {
        // Not finalized means that nobody has been answered yet, so the failure can still go out
        // as the handler's own response. If it has none to offer, control falls through to the
        // rethrow.
        if (guard && !guard->isFinalized()) {
            if (Response *errorResponse = guard->createStorageFailureResponse()) {
                qCritical().noquote() << exception.toString();
                guard->finalize(errorResponse);
                return;
            }
        }
        // Thrown by a receiver of its answer (the handler goes all the same)
        // or without an answer to give: the caller's failure.
        if (guard && !guard->isFinalized())
            guard->deleteLater();
        // Rethrown unchanged for run, whose answerStorageFailure logs it and answers 500, unless
        // finish was already reached.
        throw;
    }
}

void JsonRequestHandler::run()
{
    try {
        start();
    } catch (const DataLayerException &exception) {
        answerStorageFailure(exception);
    }
}

void JsonRequestHandler::answerStorageFailure(const DataLayerException &exception)
{
    qCritical().noquote() << exception.toString();
    // The client gets a fixed text; the exception's details go to the log only.
    finish(JsonResponse(JsonResponse::InternalError, QString::fromLatin1(RequestHandler::StorageFailureText)));
}

Request *JsonRequestHandler::createRequestWithError(JsonResponse *jsonResponse)
{
    Request *request = createRequest();
    // With the default createRequest, null becomes a 400. An override of this method can fill in a
    // more exact refusal instead, but must do so whenever it returns null, because start sends
    // whatever the answer holds.
    if (!request)
        *jsonResponse = JsonResponse(QStringLiteral("Cannot create Request"));
    return request;
}

Request *JsonRequestHandler::createRequest()
{
    return nullptr;
}

QJsonObject JsonRequestHandler::toJson(const Response &)
{
    return QJsonObject();
}

JsonResponse JsonRequestHandler::createJsonResponse(const Response &response)
{
    // Errors are sorted out first, so toJson is called from here only for responses without one.
    if (response.error().errorCode() != client_server_protocol::ResponseErrorCode::NoError)
        return JsonResponse::fromResponseError(response.error());
    return JsonResponse(toJson(response));
}

RequestHandler *JsonRequestHandler::tryCreateRequestHandler(const Request &request,
                                                           const QByteArray &userSessionId) const
{
    if (!m_networkMessageProcessor)
        return nullptr;
    if (const JsonResponse refusal = credentialsRefusal(); !refusal.isOk()) {
        qWarning().noquote() << request.type().name() << "of user" << m_userId
                             << "is refused:" << refusal.errorText();
        return nullptr;
    }
    // A user id of -1 means a call without a user: it skips the permission check and gets a
    // stateless request handler below.
    if (m_userId != -1) {
        const Permission permission = m_networkMessageProcessor->checkPermission(request, m_userId);
        if (!permission.isGranted()) {
            qCritical() << "Permission denied for" << request.type().name() << ";" << permission.toString();
            return nullptr;
        }
    }
    RequestHandler *requestHandler =
        m_userId == -1 ? m_networkMessageProcessor->createStatelessRequestHandler(request)
                       : m_networkMessageProcessor->createRequestHandler(request, m_userId, userSessionId);
    if (!requestHandler)
        qCritical() << "Cannot create RequestHandler for" << request.type().name();
    return requestHandler;
}

JsonResponse JsonRequestHandler::credentialsRefusal() const
{
    CorvanServer *corvan = server();
    if (m_userId == -1 || !corvan)
        return JsonResponse();
    const QString lapse =
        UserAuthenticator::lapseOf(corvan, m_userId, m_userSessionId, m_webApiAccessTokenHash, m_basicUserName,
                                   m_passwordHash);
    // An empty lapse means the credentials still hold. The default JsonResponse has status 200,
    // which is what isOk tests.
    return lapse.isEmpty() ? JsonResponse() : JsonResponse(401, lapse);
}

void JsonRequestHandler::onResponseCreated(Response *response)
{
    // Owned from the first line, so the response is freed even when the conversion throws.
    const std::unique_ptr<Response> owned(response);
    finish(owned ? createJsonResponse(*owned)
                 : JsonResponse(JsonResponse::InternalError, QStringLiteral("No response")));
}

void JsonRequestHandler::finish(const JsonResponse &jsonResponse)
{
    // A second answer is dropped silently, for example when a storage failure surfaces after the
    // response was written.
    if (m_isFinished)
        return;
    // Flag and deletion come before the writing: a call back into finish during writeTo does
    // nothing, and the handler is deleted even if writing throws or the context is gone. The
    // deletion is queued, so the members stay usable below.
    m_isFinished = true;
    deleteJsonRequestHandlerLater(this);
    if (m_context)
        jsonResponse.writeTo(m_context->response());
}

HttpResponse *JsonRequestHandler::finishWithOwnAnswer()
{
    // Callers must expect null both for a call already finished and for a vanished context.
    if (m_isFinished)
        return nullptr;
    m_isFinished = true;
    deleteJsonRequestHandlerLater(this);
    return m_context ? m_context->response() : nullptr;
}

bool JsonRequestHandler::parsePathId(qint64 *id) const
{
    if (!m_context)
        return false;
    const QString rest = m_context->request()->path().mid(JsonRequestPathMatcher::ApiPathPrefix.size());
    bool ok = false;
    // For "/api/v1/items/42/x" the rest is "items/42/x" and part 1 is "42". A missing part reads
    // as an empty string, which fails to convert; id then keeps its old value. Negative numbers
    // pass, so ranges are the caller's concern.
    const qint64 value = rest.split(QLatin1Char('/')).value(1).toLongLong(&ok);
    if (ok)
        *id = value;
    return ok;
}

// Keeps the static_cast of JsonRequestHandlerOf sound: its createJsonResponse answers with this
// before toJson could see a response of a foreign class.
JsonResponse unexpectedResponse(const Response &response)
{
    qCritical() << "Unexpected response" << response.type().name();
    return JsonResponse(JsonResponse::InternalError,
                        QStringLiteral("Unexpected response ") + response.type().name());
}

} // namespace http_request_processor_impl
