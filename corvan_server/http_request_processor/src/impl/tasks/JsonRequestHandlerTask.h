#pragma once

#include "JsonResponse.h"

#include <QObject>

#include <functional>

class AttachmentEngine;
class AttachmentFileStorage;
class CorvanServer;

namespace client_server_protocol {
class Request;
class Response;
} // namespace client_server_protocol

namespace http_request_processor_impl {

class JsonRequestHandler;

// One step of a web API request that takes more than one protocol request
// or event-loop turn. A child of its handler, so the handler's end ends
// it. start answers at once: 200 when finished will follow, a failure
// otherwise (and then nothing follows). finished comes exactly once.
class JsonRequestHandlerTask : public QObject
{
    Q_OBJECT

public:
    explicit JsonRequestHandlerTask(JsonRequestHandler *handler);

    JsonRequestHandler *handler() const { return m_handler; }
    virtual JsonResponse start() = 0;

signals:
    void finished(const http_request_processor_impl::JsonResponse &result);

protected slots:
    // Takes the response over; the base has no request to answer.
    virtual void onResponseCreated(client_server_protocol::Response *response);

protected:
    // Emits finished once and schedules the deletion.
    void finish(const JsonResponse &result);
    // A failed start: the deletion is scheduled and the failure returned.
    JsonResponse failStart(const JsonResponse &failure);
    // Runs the request through the permission check and its handler as
    // the handler's user; false when it cannot run.
    bool runRequest(const client_server_protocol::Request &request);
    // Why a request did not run: the refusal of credentials that no longer
    // hold, else a server error of the text.
    JsonResponse startFailure(const QString &errorText) const;
    // Starts a child whose result becomes this task's; its start failure
    // is returned.
    JsonResponse startForwarding(JsonRequestHandlerTask *child);
    // Runs a step of a later turn of the event loop; a storage failure in
    // it answers the handler's request as a server error.
    void runLaterStep(const std::function<void()> &step);

    CorvanServer *server() const;
    AttachmentEngine *attachmentEngine() const;
    AttachmentFileStorage *attachmentFileStorage() const;

private:
    JsonRequestHandler *const m_handler;
    bool m_isFinished = false;
};

} // namespace http_request_processor_impl
