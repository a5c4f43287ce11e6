/*
 * Gives the tasks a shared life cycle and a way to run protocol requests. A task ends through
 * finish, which emits the result, or through failStart, which returns it; both set m_isFinished
 * and schedule the deletion. A request started by runRequest comes back in onResponseCreated, and
 * startForwarding ties the end of a child to the end of its parent.
 */
#include "JsonRequestHandlerTask.h"

#include "JsonRequestHandler.h"

#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"
#include "RequestFieldBounds.h"
#include "RequestHandler.h"

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include <QDebug>

#include <memory>

namespace http_request_processor_impl {

JsonRequestHandlerTask::JsonRequestHandlerTask(JsonRequestHandler *handler)
    : QObject(handler)
    , m_handler(handler)
{
}

// The slot owns the response it is given, so an override has to delete it or pass it on to an
// owner.
void JsonRequestHandlerTask::onResponseCreated(client_server_protocol::Response *response)
{
    delete response;
}

void JsonRequestHandlerTask::finish(const JsonResponse &result)
{
    // Several signals may lead here; the first result counts and later ones are dropped.
    if (m_isFinished)
        return;
    m_isFinished = true;
    // The deletion waits for the event loop, so the task is still alive while the slots connected
    // to finished run.
    deleteLater();
    emit finished(result);
}

JsonResponse JsonRequestHandlerTask::failStart(const JsonResponse &failure)
{
    // Keeps a later finish silent: the caller gets the failure from start and must not get a
    // second result through the signal.
    m_isFinished = true;
    deleteLater();
    return failure;
}

bool JsonRequestHandlerTask::runRequest(const client_server_protocol::Request &request)
{
    // The callers bound what they take from the request first; this keeps
    // any field they miss within the binary road's bounds.
    if (const QString refusal = RequestFieldBounds::refusal(request); !refusal.isEmpty()) {
        qWarning().noquote() << refusal;
        return false;
    }
    RequestHandler *requestHandler = m_handler->tryCreateRequestHandler(request, QByteArray());
    if (!requestHandler)
        return false;
    // Connected before the start, so that a response created during it is not missed. The direct
    // connection runs the slot inside the emit, which hands the response to its new owner at once.
    connect(requestHandler, &RequestHandler::responseCreated, this, &JsonRequestHandlerTask::onResponseCreated,
            Qt::DirectConnection);
    JsonRequestHandler::startRequestHandler(requestHandler);
    return true;
}

JsonResponse JsonRequestHandlerTask::startFailure(const QString &errorText) const
{
    const JsonResponse refusal = m_handler->credentialsRefusal();
    return refusal.isOk() ? JsonResponse(JsonResponse::InternalError, errorText) : refusal;
}

JsonResponse JsonRequestHandlerTask::startForwarding(JsonRequestHandlerTask *child)
{
    // The child's result goes through finish, so it is emitted at most once here as well. If the
    // child fails to start, this task is not ended: the caller has to do that with the returned
    // failure.
    connect(child, &JsonRequestHandlerTask::finished, this, &JsonRequestHandlerTask::finish);
    return child->start();
}

void JsonRequestHandlerTask::runLaterStep(const std::function<void()> &step)
{
    // Only storage failures are turned into an answer; an exception of another type passes through
    // to the caller.
    try {
        step();
    } catch (const DataLayerException &exception) {
        // The handler, not this task: a task that finished before the
        // failure would not pass its result on.
        m_handler->answerStorageFailure(exception);
    }
}

CorvanServer *JsonRequestHandlerTask::server() const
{
    return m_handler->server();
}

AttachmentEngine *JsonRequestHandlerTask::attachmentEngine() const
{
    return server()->engine()->attachmentEngine();
}

AttachmentFileStorage *JsonRequestHandlerTask::attachmentFileStorage() const
{
    return AttachmentFileStorage::instance(server());
}

} // namespace http_request_processor_impl
