/*
 * Hands the stored file of an attachment to a FileHashCalculator and turns its signals into
 * progress events and a final attachment state. start only launches the calculation; onProgress
 * and onHashed run later and look the attachment up again by its ID. When the upload declared a
 * checksum, onHashed leaves the choice of state to updateAttachmentState; otherwise it writes a
 * new record that also holds the calculated hash.
 */
#include "CalculateAttachmentHashTask.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "FileHashCalculator.h"
#include "TcpConnectionFinder.h"

#include "client_server_protocol/AttachmentUploadProgressEvent.h"

#include <QDateTime>
#include <QDebug>

namespace http_request_processor_impl {

CalculateAttachmentHashTask::CalculateAttachmentHashTask(qint64 attachmentId, const UploadedFile &uploadedFile,
                                                         JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_attachmentId(attachmentId)
    , m_uploadedFile(uploadedFile)
{
}

JsonResponse CalculateAttachmentHashTask::start()
{
    auto *calculator = new FileHashCalculator(attachmentFileStorage()->filePath(m_attachmentId), this);
    // Both signals are connected before the calculator starts, so that no report is missed.
    connect(calculator, &FileHashCalculator::progress, this, &CalculateAttachmentHashTask::onProgress);
    connect(calculator, &FileHashCalculator::finished, this, &CalculateAttachmentHashTask::onHashed);
    calculator->startAndDeleteWhenFinished();
    // A default JsonResponse is an ok answer; the outcome of the hashing follows later through
    // finished.
    return JsonResponse();
}

void CalculateAttachmentHashTask::onProgress(qlonglong bytesProcessed, qlonglong)
{
    // The attachment may have been deleted since the last report.
    const Attachment attachment = attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    // This ends the task before the hash is known. If onHashed still runs afterwards, its call of
    // finish does nothing, because the result has already gone out.
    if (attachment.isNull()) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment not found by attachment ID")));
        return;
    }
    TcpConnectionFinder(server()).connectionsOfRoomUsers(attachment.roomId())
        .sendToClient(client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesProcessed));
}

void CalculateAttachmentHashTask::onHashed(const QByteArray &result, const QString &errorString)
{
    // Read again rather than kept from start: the record may have changed or gone while the file
    // was being hashed.
    const Attachment attachment = attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment not found by attachment ID")));
        return;
    }
    // An empty result is the sign of failure. The error string goes to the log only, while the
    // answer carries a fixed text.
    if (result.isEmpty()) {
        // Not left verifying for ever.
        qCritical().noquote() << "Cannot hash the file of attachment" << m_attachmentId << ":" << errorString;
        attachmentEngine()->updateAttachmentState(m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideFailed);
        finish(JsonResponse(JsonResponse::InternalError, QStringLiteral("Attachment hash calculation error")));
        return;
    }
    // This asks what the upload declared, whereas updateAttachmentState compares the hash with the
    // checksum in the attachment's record.
    if (!m_uploadedFile.fileChecksum().isEmpty()) {
        updateAttachmentState(attachment, result);
    } else {
        // With no declared checksum there is nothing to compare, so the attachment becomes ready
        // and the calculated hash is written into its record. The remaining fields are carried
        // over from the record just read, except the last, which is the current time.
        attachmentEngine()->updateAttachment(Attachment(
            attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
            AttachmentState::ReadyForDownloadFromServerToClient, attachment.fileName(), attachment.fileSize(), result,
            attachment.properties(), attachment.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    }
    // A mismatch reaches this line too: it shows in the attachment's state and in the log, not in
    // the task's result.
    finish(JsonResponse(QJsonObject()));
}

void CalculateAttachmentHashTask::updateAttachmentState(const Attachment &attachment, const QByteArray &hash)
{
    const bool matches = hash == attachment.fileChecksum();
    const AttachmentState state = matches ? AttachmentState::ReadyForDownloadFromServerToClient
                                          : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine()->updateAttachmentState(attachment.attachmentId(), state);
    // The file is not removed on a mismatch, so the logged path still leads to it.
    if (!matches)
        qCritical().noquote() << state.name() << ":" << attachment.fileName() << ":"
                              << attachmentFileStorage()->filePath(attachment.attachmentId());
}

} // namespace http_request_processor_impl
