/*
 * Checks an uploaded chunk against its attachment's record, hands it to the storage and answers
 * later. startAndDeleteLater answers refusals at once; otherwise the handler stays alive, waiting
 * in the router, until onChunkDone or onStorageGone is called. Each of these paths ends in one
 * finalize call.
 */
#include "AppendAttachmentChunkRequestHandler.h"

#include "AppendAttachmentChunkOutcomeRouter.h"
#include "AttachmentChange.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

void AppendAttachmentChunkRequestHandler::startAndDeleteLater()
{
    const qint64 attachmentId = m_request.attachmentId();
    const Attachment attachment = server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        finalize(new AppendAttachmentChunkResponse(m_request.requestId(), attachmentId,
                                                   AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError));
        return;
    }
    // This also stops the chunks that follow a failed one: onChunkDone has moved the attachment to
    // the failed state, so they are refused here and reach neither the router nor the storage.
    if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress) {
        finalize(new AppendAttachmentChunkResponse(m_request.requestId(), attachmentId,
                                                   AppendAttachmentChunkError::WrongAttachmentStateError));
        return;
    }
    AttachmentFileStorage *storage = AttachmentFileStorage::instance(server());
    // Awaited first: the storage may report before appendAttachmentChunk returns.
    AppendAttachmentChunkOutcomeRouter::instance(storage)->await(this);
    storage->appendAttachmentChunk(m_request);
}

void AppendAttachmentChunkRequestHandler::onChunkDone(const AppendAttachmentChunkResponse &response)
{
    if (response.chunkError() != AppendAttachmentChunkError::NoError) {
        // The outcome is told whatever becomes of the mark: the storage
        // announces it only once.
        try {
            AttachmentEngine *attachments = server()->engine()->attachmentEngine();
            // Read again, because the record may have changed or gone since the chunk was queued.
            // Only an upload still in progress is marked, so a newer state is not overwritten. If
            // two queued chunks fail, the first sets the failed state, the second finds it and
            // skips the update, and both are answered with their own error.
            const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
            // Later chunks are refused until the client sets a state again.
            if (!attachment.isNull()
                && attachment.attachmentState() == AttachmentState::UploadFromClientToServerInProgress)
                attachments->updateAttachment(
                    AttachmentChange{.attachmentState = AttachmentState::UploadFromClientToServerFailed}.appliedTo(
                        attachment));
        } catch (const DataLayerException &exception) {
            // A failed update is only logged, so that finalize below still runs.
            qCritical().noquote() << exception.toString();
        }
    }
    finalize(new AppendAttachmentChunkResponse(response));
}

void AppendAttachmentChunkRequestHandler::onStorageGone()
{
    // No outcome exists here, so the answer is built from the handler's own request. The
    // attachment's state is left as it was.
    finalize(new AppendAttachmentChunkResponse(m_request.requestId(), m_request.attachmentId(),
                                               AppendAttachmentChunkError::UnknownError));
}

} // namespace network_message_processor_impl
