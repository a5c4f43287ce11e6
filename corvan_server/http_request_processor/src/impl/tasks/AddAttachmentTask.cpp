#include "AddAttachmentTask.h"

#include "CalculateAttachmentHashTask.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"

#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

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
    // Copied on the thread pool: a file of gigabytes would hold up every
    // client for as long. The task learns the outcome only if it still exists.
    const qint64 attachmentId = stored.attachmentId();
    const QSharedPointer<QFile> source = qSharedPointerObjectCast<QFile>(m_uploadedFile.file());
    if (!source) {
        onImported(attachmentId, false);
        return;
    }
    // Everything written reaches the file before another thread reads it.
    source->close();
    const QString sourcePath = source->fileName();
    const QString targetPath = attachmentFileStorage()->filePath(attachmentId);
    QThreadPool::globalInstance()->start([task = QPointer<AddAttachmentTask>(this), attachmentId, sourcePath,
                                          targetPath] {
        const bool isImported = AttachmentFileStorage::importFileAt(sourcePath, targetPath);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [task, attachmentId, isImported] {
                if (task)
                    task->onImported(attachmentId, isImported);
            },
            Qt::QueuedConnection);
    });
}

void AddAttachmentTask::onImported(qint64 attachmentId, bool isImported)
{
    // Deleted while the copy ran: its file went before the copy stood.
    if (attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        attachmentFileStorage()->deleteFile(attachmentId);
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment deleted during the upload")));
        return;
    }
    attachmentEngine()->updateAttachmentState(attachmentId, isImported
                                                                ? AttachmentState::ChecksumVerificationOnServerSideInProgress
                                                                : AttachmentState::UploadFromClientToServerFailed);
    if (!isImported) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment data read error")));
        return;
    }
    const JsonResponse started =
        startForwarding(new CalculateAttachmentHashTask(attachmentId, m_uploadedFile, handler()));
    if (!started.isOk())
        finish(started);
}

} // namespace http_request_processor_impl
