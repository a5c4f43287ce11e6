/*
 * Records the checksum of an attachment that has none yet and moves it to the upload state. The
 * change is first made on a copy, which must pass the frame check; then the held progress is sent
 * and the copy stored. Each refusal returns before both, so it leaves the attachment untouched.
 */
#include "SetAttachmentFileChecksumRequestHandler.h"

#include "AttachmentChange.h"
#include "relay/AttachmentChecksumCalculationProgressBroadcastHandler.h"
#include "text_message/TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetAttachmentFileChecksumRequestHandler::handle()
{
    Engine *engine = server()->engine();
    AttachmentEngine *attachments = engine->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new SetAttachmentFileChecksumResponse(
            m_request.requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    // An empty checksum means none is set; once one is stored, even the same checksum sent again
    // is refused.
    if (!attachment.fileChecksum().isEmpty())
        return new SetAttachmentFileChecksumResponse(m_request.requestId(),
                                                     ResponseError(QStringLiteral("Attachment already has checksum")));
    // State and checksum go in one change, so one write covers both and neither is stored without
    // the other.
    const Attachment changed = AttachmentChange{.attachmentState = AttachmentState::UploadFromClientToServerInProgress,
                                                .fileChecksum = m_request.attachmentFileChecksum()}
                                   .appliedTo(attachment);
    // The checksum goes out with the attachment: the message must still fit.
    const QString refusal = TextMessageFrameFit::refusalOfChange(engine, attachment, changed);
    if (!refusal.isEmpty())
        return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError(refusal));
    AttachmentChecksumCalculationProgressBroadcastHandler::sendHeld(server(), userId(), attachment.attachmentId());
    attachments->updateAttachment(changed);
    return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
