#include "AddAttachmentTask.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "TcpConnectionFinder.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"

#include "client_server_protocol/AttachmentUploadProgressEvent.h"
#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QTemporaryFile>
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
        return failStart(startFailure(QStringLiteral("Cannot start CreateAttachmentRequest processing")));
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
    // Stored on the thread pool: a file of gigabytes would hold up every
    // client for as long. The task learns the outcome only if it still exists.
    const qint64 attachmentId = stored.attachmentId();
    const QSharedPointer<QFile> source = qSharedPointerObjectCast<QFile>(m_uploadedFile.file());
    if (!source) {
        onStored(attachmentId, false);
        return;
    }
    // Everything written reaches the file before another thread reads it.
    source->close();
    // A part's file on its last use becomes the attachment's by rename; from
    // here on the move, not the part, removes it.
    auto *movable = m_uploadedFile.isLastUse() ? qobject_cast<QTemporaryFile *>(source.data()) : nullptr;
    if (movable)
        movable->setAutoRemove(false);
    const bool isMove = movable != nullptr;
    const QString sourcePath = source->fileName();
    const QString targetPath = attachmentFileStorage()->filePath(attachmentId);
    const auto store = [task = QPointer<AddAttachmentTask>(this), attachmentId, sourcePath, targetPath,
                        isMove](bool isRecordStored) {
        // A file of a record that a power cut took back would stand where
        // the next attachment given that id is stored.
        if (!isRecordStored || !task) {
            if (isMove)
                QFile::remove(sourcePath);
            if (task)
                task->runLaterStep([&] { task->onStored(attachmentId, false); });
            return;
        }
        QThreadPool::globalInstance()->start([task, attachmentId, sourcePath, targetPath, isMove] {
            const bool isStored = isMove ? AttachmentFileStorage::moveFileAt(sourcePath, targetPath)
                                         : AttachmentFileStorage::importFileAt(sourcePath, targetPath);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [task, attachmentId, isStored] {
                    if (task)
                        task->runLaterStep([&] { task->onStored(attachmentId, isStored); });
                },
                Qt::QueuedConnection);
        });
    };
    // The file takes the attachment's name once the record is on disk.
    if (TcpConnectionPool *connections = server()->tcpConnectionPool())
        connections->outbox()->afterStored(store);
    else
        store(false);
}

void AddAttachmentTask::onStored(qint64 attachmentId, bool isStored)
{
    // Deleted while the file was stored: its file went before it stood.
    const Attachment attachment = attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        attachmentFileStorage()->deleteFile(attachmentId);
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment deleted during the upload")));
        return;
    }
    attachmentEngine()->updateAttachmentState(attachmentId, isStored
                                                                ? AttachmentState::ChecksumVerificationOnServerSideInProgress
                                                                : AttachmentState::UploadFromClientToServerFailed);
    if (!isStored) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment data read error")));
        return;
    }
    // The whole file is hashed: the room's clients see it complete.
    TcpConnectionFinder(server()).connectionsOfRoomUsers(attachment.roomId())
        .sendToClient(AttachmentUploadProgressEvent(attachmentId, attachment.fileSize()));
    // A file that is not what the client declared is a failed upload; its
    // record stays, in the mismatch state, as on the binary road.
    if (!verify(attachment)) {
        finish(JsonResponse(QStringLiteral("Attachment checksum mismatch")));
        return;
    }
    finish(JsonResponse(QJsonObject()));
}

bool AddAttachmentTask::verify(const Attachment &attachment)
{
    const QByteArray &hash = m_uploadedFile.receivedSha1();
    if (m_uploadedFile.fileChecksum().isEmpty()) {
        attachmentEngine()->updateAttachment(Attachment(
            attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
            AttachmentState::ReadyForDownloadFromServerToClient, attachment.fileName(), attachment.fileSize(), hash,
            attachment.properties(), attachment.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
        return true;
    }
    const bool matches = hash == m_uploadedFile.fileChecksum();
    const AttachmentState state = matches ? AttachmentState::ReadyForDownloadFromServerToClient
                                          : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine()->updateAttachmentState(attachment.attachmentId(), state);
    if (!matches)
        qCritical().noquote() << state.name() << ":" << attachment.fileName() << ":"
                              << attachmentFileStorage()->filePath(attachment.attachmentId());
    return matches;
}

} // namespace http_request_processor_impl
