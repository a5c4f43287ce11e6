#include "AppendAttachmentChunkRoutine.h"

#include "AttachmentChecksumCalculator.h"
#include "AttachmentEngine.h"
#include "AttachmentFile.h"
#include "AttachmentFilePool.h"
#include "AttachmentFileStorageImpl.h"
#include "AttachmentUploadProgressEventSender.h"
#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"
#include "EngineError.h"
#include "GreenTimer.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"

#include <QDebug>

using namespace client_server_protocol;

namespace attachment_file_storage_impl {

AppendAttachmentChunkRoutine::AppendAttachmentChunkRoutine(AttachmentFileStorageImpl *storage,
                                                           const AppendAttachmentChunkRequest &request)
    : m_storage(storage)
    , m_requestId(request.requestId())
    , m_attachmentId(request.attachmentId())
    , m_chunkOffset(request.chunkOffset())
    , m_chunkData(request.chunkData())
{
}

AppendAttachmentChunkRoutine::~AppendAttachmentChunkRoutine()
{
    emit isAboutToBeDestroyed(this);
}

QByteArray AppendAttachmentChunkRoutine::chunkData() const
{
    return QByteArray::fromRawData(m_chunkData.constData() + m_writtenSize, chunkDataSize());
}

void AppendAttachmentChunkRoutine::startAndDeleteLater()
{
    if (m_finished)
        return;
    // A storage failure (a full disk) still ends the routine with an
    // outcome: as the head of its attachment's queue it would hold the
    // chunks behind it, and their bytes the queue's bound, for good. Nothing
    // is thrown on: the queue starts a routine as the one before it is
    // destroyed, and an exception out of a destructor ends the process.
    // finish() throws nothing.
    try {
        write();
    } catch (const DataLayerException &exception) {
        qCritical().noquote() << exception.toString();
        if (!m_finished)
            finish(AppendAttachmentChunkError::UnknownError);
    }
}

void AppendAttachmentChunkRoutine::write()
{
    Engine *engine = m_storage->server()->engine();
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qDebug() << "The attachment was deleted during the upload process";
        finish(AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError);
        return;
    }
    // Its handler saw the upload under way, but a chunk that waited, behind
    // another or for the rest of its own write, may find it given up or
    // complete since: the client's state stands, a verified file stays whole.
    if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress) {
        finish(AppendAttachmentChunkError::WrongAttachmentStateError);
        return;
    }
    AttachmentFile *file = m_storage->filePool()->attachmentFile(m_attachmentId);
    qint64 written = 0;
    const AppendAttachmentChunkError error =
        file->writeAttachmentChunk(m_chunkOffset, chunkData(), attachment.fileSize(), &written);
    if (error != AppendAttachmentChunkError::NoError) {
        finish(error);
        return;
    }
    if (written > chunkDataSize()) {
        qCritical() << "actuallyWritten > m_chunkData.length()";
        finish(AppendAttachmentChunkError::FileWriteError);
        return;
    }
    m_writtenSize += written;
    m_chunkOffset += written;
    if (chunkDataSize() == 0) {
        onChunkDataHasWrittenCompletely();
        finish(AppendAttachmentChunkError::NoError);
        return;
    }
    auto *retryTimer = new GreenTimer(this);
    retryTimer->setInterval(0);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &GreenTimer::timeout, this, &AppendAttachmentChunkRoutine::startAndDeleteLater);
    connect(retryTimer, &GreenTimer::timeout, retryTimer, &QObject::deleteLater);
    retryTimer->start();
}

void AppendAttachmentChunkRoutine::onChunkDataHasWrittenCompletely()
{
    CorvanServer *server = m_storage->server();
    AttachmentEngine *attachmentEngine = server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(m_attachmentId);
        return;
    }
    AttachmentUploadProgressEventSender::instance(server)->onAttachmentChunkAppended(m_attachmentId, m_chunkOffset);
    if (m_chunkOffset == attachment.fileSize()) {
        attachmentEngine->updateAttachmentState(m_attachmentId,
                                                AttachmentState::ChecksumVerificationOnServerSideInProgress);
        const QByteArray sha1 = m_storage->filePool()->attachmentFile(m_attachmentId)->sha1Of(m_chunkOffset);
        (new AttachmentChecksumCalculator(m_attachmentId, server))->start(sha1);
    }
}

void AppendAttachmentChunkRoutine::finish(AppendAttachmentChunkError error)
{
    // Set before the announcement: a handler that appends from inside it
    // may drop the queue, and this routine with it, which must not
    // announce it a second time.
    m_finished = true;
    deleteLater();
    // A receiver's storage failure is its own; the routine is done all the
    // same, and its caller may be the queue within a destructor.
    try {
        emit m_storage->appendAttachmentChunkDone(AppendAttachmentChunkResponse(m_requestId, m_attachmentId, error));
    } catch (const DataLayerException &exception) {
        qCritical().noquote() << exception.toString();
    }
}

} // namespace attachment_file_storage_impl
