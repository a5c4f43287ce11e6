#include "AttachmentChecksumCalculator.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileHashCalculator.h"
#include "TcpConnectionFinder.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, CorvanServer *server)
    : QObject(AttachmentFileStorage::instance(server))
    , m_attachmentId(attachmentId)
    , m_server(server)
{
    connect(server->engine(), &Engine::engineEvent, this, &AttachmentChecksumCalculator::onEngineEvent);
}

void AttachmentChecksumCalculator::start()
{
    const QString filePath = AttachmentFileStorage::instance(m_server)->filePath(m_attachmentId);
    auto *calculator = new FileHashCalculator(filePath, this);
    connect(calculator, &FileHashCalculator::progress, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorProgress);
    connect(calculator, &FileHashCalculator::finished, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorFinished);
    calculator->startAndDeleteWhenFinished();
}

void AttachmentChecksumCalculator::onFileHashCalculatorProgress(qint64 bytesProcessed, qint64)
{
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(m_attachmentId);
        finishLater();
        return;
    }
    TcpConnectionFinder(m_server).connectionsOfRoomUsers(attachment.roomId()).sendToClient(
        client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesProcessed));
}

void AttachmentChecksumCalculator::onFileHashCalculatorFinished(const QByteArray &result, const QString &errorString)
{
    finishLater();
    AttachmentEngine *attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (result.isEmpty())
        qCritical().noquote() << errorString;
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(m_attachmentId);
        return;
    }
    // A file that cannot be hashed fails the verification rather than
    // leaving the attachment in progress for ever.
    AttachmentState state = AttachmentState::ChecksumVerificationOnServerSideFailed;
    if (!result.isEmpty())
        state = result == attachment.fileChecksum() ? AttachmentState::ReadyForDownloadFromServerToClient
                                                    : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine->updateAttachmentState(m_attachmentId, state);
    if (state == AttachmentState::ChecksumVerificationOnServerSideMismatch)
        qCritical().noquote() << state.name() << ":" << attachment.fileName() << ":"
                              << AttachmentFileStorage::instance(m_server)->filePath(m_attachmentId);
}

void AttachmentChecksumCalculator::onEngineEvent(const EngineEvent &event)
{
    if (event.type() == EngineEventType::AttachmentDeleted
        && static_cast<const AttachmentDeletedEngineEvent &>(event).attachmentId() == m_attachmentId)
        finishLater();
}

void AttachmentChecksumCalculator::finishLater()
{
    disconnect(m_server->engine(), nullptr, this, nullptr);
    for (FileHashCalculator *calculator : findChildren<FileHashCalculator *>(Qt::FindDirectChildrenOnly))
        disconnect(calculator, nullptr, this, nullptr);
    deleteLater();
}

} // namespace attachment_file_storage_impl
