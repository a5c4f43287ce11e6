/*
 * Sets an attachment's state to the one in the request. The stored state decides whether the
 * change is taken; the step from it to the new state is not checked. The change is applied to the
 * record just found, and that result is stored.
 */
#include "UpdateAttachmentStateRequestHandler.h"

#include "AttachmentChange.h"
#include "relay/AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UpdateAttachmentStateRequestHandler::handle()
{
    AttachmentEngine *attachments = server()->engine()->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new UpdateAttachmentStateResponse(m_request.requestId(),
                                                 ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    // Tests the stored state, not the requested one: a request for
    // ReadyForDownloadFromServerToClient passes from Initial, and the same request sent again is
    // refused.
    if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return new UpdateAttachmentStateResponse(m_request.requestId(),
                                                 ResponseError(QStringLiteral("AttachmentState is in it's final state.")));
    AttachmentChecksumCalculationProgressBroadcastHandler::sendHeld(server(), userId(), attachment.attachmentId());
    attachments->updateAttachment(AttachmentChange{.attachmentState = m_request.attachmentState()}.appliedTo(attachment));
    return new UpdateAttachmentStateResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
