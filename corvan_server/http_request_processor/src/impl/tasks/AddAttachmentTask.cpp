#include "AddAttachmentTask.h"

#include "CalculateAttachmentHashTask.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"

#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"

#include <QDateTime>
#include <QFile>

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

AddAttachmentTask::AddAttachmentTask(qint64 roomId, qint64 textMessageId, const UploadedFile &uploadedFile,
                                     JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_uploadedFile(uploadedFile)
{
}

JsonResponse AddAttachmentTask::start()
{
    const CreateAttachmentRequest request(Request::nextRequestId(), m_roomId, m_textMessageId,
                                          m_uploadedFile.fileName(), m_uploadedFile.file()->size());
    if (!runRequest(request))
        return failStart(
            JsonResponse(JsonResponse::InternalError, QStringLiteral("Cannot start CreateAttachmentRequest processing")));
    return JsonResponse();
}

void AddAttachmentTask::onResponseCreated(Response *response)
{
    const std::unique_ptr<Response> owned(response);
    const auto *created = dynamic_cast<const CreateAttachmentResponse *>(owned.get());
    if (!created) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("CreateAttachmentResponse is null")));
        return;
    }
    // No data goes anywhere for a record that was not created.
    if (created->error().errorCode() != ResponseErrorCode::NoError) {
        finish(JsonResponse::fromResponseError(created->error()));
        return;
    }
    const Attachment &stored = created->attachment();
    if (stored.isNull()) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment was not created")));
        return;
    }
    attachmentEngine()->updateAttachment(
        Attachment(stored.attachmentId(), stored.textMessageId(), stored.roomId(),
                   AttachmentState::UploadFromClientToServerInProgress, stored.fileName(), stored.fileSize(),
                   m_uploadedFile.fileChecksum(), stored.properties(), stored.createdUtcMillis(),
                   QDateTime::currentMSecsSinceEpoch()));
    const bool isImported = attachmentFileStorage()->importFile(
        stored.attachmentId(), qSharedPointerObjectCast<QFile>(m_uploadedFile.file()));
    attachmentEngine()->updateAttachmentState(stored.attachmentId(),
                                              isImported ? AttachmentState::ChecksumVerificationOnServerSideInProgress
                                                         : AttachmentState::UploadFromClientToServerFailed);
    if (!isImported) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment data read error")));
        return;
    }
    const JsonResponse started =
        startForwarding(new CalculateAttachmentHashTask(stored.attachmentId(), m_uploadedFile, handler()));
    if (!started.isOk())
        finish(started);
}

} // namespace http_request_processor_impl
