#include "SetAttachmentFileChecksumRequestHandler.h"

#include "AttachmentChange.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetAttachmentFileChecksumRequestHandler::handle()
{
    AttachmentEngine *attachments = server()->engine()->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new SetAttachmentFileChecksumResponse(
            m_request.requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    if (!attachment.fileChecksum().isEmpty())
        return new SetAttachmentFileChecksumResponse(m_request.requestId(),
                                                     ResponseError(QStringLiteral("Attachment already has checksum")));
    attachments->updateAttachment(AttachmentChange{.attachmentState = AttachmentState::UploadFromClientToServerInProgress,
                                                   .fileChecksum = m_request.attachmentFileChecksum()}
                                      .appliedTo(attachment));
    return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
