#include "RenameAttachmentRequestHandler.h"

#include "AttachmentChange.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RenameAttachmentRequestHandler::handle()
{
    AttachmentEngine *attachments = server()->engine()->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new RenameAttachmentResponse(
            m_request.requestId(), ResponseError(EngineError::attachmentNotFoundByAttachmentId(m_request.attachmentId())));
    const QString fileName = m_request.attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Attachment filename cannot be empty")));
    attachments->updateAttachment(AttachmentChange{.fileName = fileName}.appliedTo(attachment));
    return new RenameAttachmentResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
