/*
 * Posts the message first and attaches the files second, because the attachments need the message
 * ID that the response carries. start runs the request; onResponseCreated takes the response,
 * finishes at once when there are no files, and otherwise hands over to an AddAttachmentsTask
 * whose result becomes this task's own.
 */
#include "CreateTextMessageTask.h"

#include "AddAttachmentsTask.h"

#include "TextMessageProperties.h"

#include "client_server_protocol/CreateTextMessageResponse.h"

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

CreateTextMessageTask::CreateTextMessageTask(qint64 roomId, const QString &text,
                                             const QList<UploadedFile> &uploadedFiles, JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_roomId(roomId)
    , m_text(text)
    , m_uploadedFiles(uploadedFiles)
{
}

CreateTextMessageRequest CreateTextMessageTask::request(qint64 roomId, const QString &text)
{
    return CreateTextMessageRequest(Request::nextRequestId(), roomId, 0, TextMessageType::Regular,
                                    TextMarkupType::TextPlain, text, TextMessageProperties().toByteArray());
}

JsonResponse CreateTextMessageTask::start()
{
    // runRequest tells only that the request did not run; startFailure works out which answer that
    // calls for.
    if (!runRequest(request(m_roomId, m_text)))
        return failStart(startFailure(QLatin1String(StartFailureText)));
    return JsonResponse();
}

void CreateTextMessageTask::onResponseCreated(Response *response)
{
    // Owned from the first line, so that each return below deletes the response. The created
    // pointer refers to the same object and must not outlive this call.
    const std::unique_ptr<Response> owned(response);
    const auto *created = dynamic_cast<const CreateTextMessageResponse *>(owned.get());
    if (!created) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("CreateTextMessageResponse is null")));
        return;
    }
    // Without a message there is nothing to attach files to.
    if (created->error().errorCode() != ResponseErrorCode::NoError) {
        finish(JsonResponse::fromResponseError(created->error()));
        return;
    }
    // AddAttachmentsTask reads its first file without checking the size, so an empty list must not
    // get that far.
    if (m_uploadedFiles.isEmpty()) {
        finish(JsonResponse(QJsonObject()));
        return;
    }
    const JsonResponse started = startForwarding(
        new AddAttachmentsTask(m_roomId, created->createdTextMessageId(), m_uploadedFiles, handler()));
    // A child that fails to start emits nothing, so its failure has to be passed on here or the
    // task would never end.
    if (!started.isOk())
        finish(started);
}

} // namespace http_request_processor_impl
