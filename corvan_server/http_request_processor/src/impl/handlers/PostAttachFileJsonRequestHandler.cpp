/*
 * Attaches the files of a multipart body to a stored message. The checks in start run in order,
 * each only while answer is still ok; then an AddAttachmentsTask does the work, and its finished
 * signal brings the result to onTaskFinished, which ends the request.
 */
#include "PostAttachFileJsonRequestHandler.h"

#include "upload/MultipartParts.h"
#include "tasks/AddAttachmentsTask.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "TextMessageEngine.h"

namespace http_request_processor_impl {

void PostAttachFileJsonRequestHandler::start()
{
    if (!context()) {
        finish(JsonResponse());
        return;
    }
    JsonResponse answer;
    qint64 textMessageId = 0;
    if (!parsePathId(&textMessageId))
        answer = JsonResponse(QStringLiteral("Message ID required"));
    QList<UploadedFile> files;
    if (answer.isOk()) {
        files = uploadedFilesFromParts(context()->request()->multipartFormData().parts(), &answer);
        // A failure to read the parts comes back through answer, so an empty list means "no files"
        // only while answer is ok.
        if (answer.isOk() && files.isEmpty())
            answer = JsonResponse(QStringLiteral("At least one attachment required"));
    }
    TextMessage message;
    if (answer.isOk()) {
        message = server()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
        if (message.isNull())
            answer = JsonResponse(QStringLiteral("Invalid message ID"));
    }
    if (answer.isOk()) {
        // The room comes from the stored message, not from the client. Nothing here reads the
        // files afterwards, so the task may have them for their last use.
        auto *task = new AddAttachmentsTask(message.roomId(), textMessageId, forLastUse(files), this);
        // Connected before start, so that no finished signal can be missed.
        connect(task, &JsonRequestHandlerTask::finished, this, &PostAttachFileJsonRequestHandler::onTaskFinished);
        answer = task->start();
    }
    // An ok answer means the task is under way and onTaskFinished will finish the request.
    if (!answer.isOk())
        finish(answer);
}

void PostAttachFileJsonRequestHandler::onTaskFinished(const JsonResponse &result)
{
    finish(result);
}

} // namespace http_request_processor_impl
