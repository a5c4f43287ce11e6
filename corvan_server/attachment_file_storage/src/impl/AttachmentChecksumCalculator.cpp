#include "AttachmentChecksumCalculator.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileHashCalculator.h"
#include "TcpConnectionFinder.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QThreadPool>

namespace attachment_file_storage_impl {

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, CorvanServer *server)
    : QObject(AttachmentFileStorage::instance(server))
    , m_attachmentId(attachmentId)
    , m_server(server)
{
    connect(server->engine(), &Engine::engineEvent, this, &AttachmentChecksumCalculator::onEngineEvent);
}

void AttachmentChecksumCalculator::start(const QByteArray &knownSha1)
{
    // On the next turn, as a hash would come: the last chunk's answer
    // leaves first.
    if (!knownSha1.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, knownSha1] {
                if (!m_isFinished)
                    onFileHashCalculatorFinished(knownSha1, QString());
            },
            Qt::QueuedConnection);
        return;
    }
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
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (result.isEmpty())
        qCritical().noquote() << errorString;
    if (attachment.isNull()) {
        finishLater();
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(m_attachmentId);
        return;
    }
    // A file that cannot be hashed fails the verification rather than
    // leaving the attachment in progress for ever.
    if (result.isEmpty()) {
        setState(attachment, AttachmentState::ChecksumVerificationOnServerSideFailed);
        return;
    }
    if (result != attachment.fileChecksum()) {
        setState(attachment, AttachmentState::ChecksumVerificationOnServerSideMismatch);
        return;
    }
    // Off the main thread; the answer comes back only while this lives,
    // which only the main thread can tell: a continuation bound to this
    // would look from the pool and post to an object deleted meanwhile.
    const QString filePath = AttachmentFileStorage::instance(m_server)->filePath(m_attachmentId);
    QThreadPool::globalInstance()->start([calculator = QPointer(this), filePath] {
        const bool isFlushed = AttachmentFileStorage::flushToDisk(filePath);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [calculator, isFlushed] {
                if (calculator)
                    calculator->onFlushed(isFlushed);
            },
            Qt::QueuedConnection);
    });
}

void AttachmentChecksumCalculator::onFlushed(bool isFlushed)
{
    if (m_isFinished)
        return;
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        finishLater();
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(m_attachmentId);
        return;
    }
    if (!isFlushed)
        qCritical().noquote() << "Cannot flush the file of attachment" << m_attachmentId << "to disk:"
                              << AttachmentFileStorage::instance(m_server)->filePath(m_attachmentId);
    setState(attachment, isFlushed ? AttachmentState::ReadyForDownloadFromServerToClient
                                   : AttachmentState::ChecksumVerificationOnServerSideFailed);
}

void AttachmentChecksumCalculator::setState(const Attachment &attachment, AttachmentState state)
{
    finishLater();
    m_server->engine()->attachmentEngine()->updateAttachmentState(m_attachmentId, state);
    if (state == AttachmentState::ChecksumVerificationOnServerSideMismatch)
        qCritical().noquote() << state.name() << ":" << attachment.fileName() << ":"
                              << AttachmentFileStorage::instance(m_server)->filePath(m_attachmentId);
}

void AttachmentChecksumCalculator::onEngineEvent(const EngineEvent &event)
{
    if (event.type() == EngineEventType::AttachmentDeleted
        && static_cast<const AttachmentDeletedEngineEvent &>(event).attachmentId() == m_attachmentId)
        return finishLater();
    // A state set meanwhile, by a client that starts the upload again or
    // gives it up, is the attachment's from then on: the outcome for the
    // file as it was hashed must not overwrite it, even once a new upload
    // has brought the attachment back into verification.
    if (event.type() == EngineEventType::AttachmentUpdated) {
        const Attachment &attachment = static_cast<const AttachmentUpdatedEngineEvent &>(event).attachment();
        if (attachment.attachmentId() == m_attachmentId
            && attachment.attachmentState() != AttachmentState::ChecksumVerificationOnServerSideInProgress)
            finishLater();
    }
}

void AttachmentChecksumCalculator::finishLater()
{
    m_isFinished = true;
    disconnect(m_server->engine(), nullptr, this, nullptr);
    for (FileHashCalculator *calculator : findChildren<FileHashCalculator *>(Qt::FindDirectChildrenOnly))
        disconnect(calculator, nullptr, this, nullptr);
    deleteLater();
}

} // namespace attachment_file_storage_impl
