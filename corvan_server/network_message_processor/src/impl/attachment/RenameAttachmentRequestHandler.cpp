/*
 * Renames an attachment in steps that each may answer early: the attachment must exist, the
 * trimmed name must not be empty, and a name equal to the current one succeeds without a write.
 * Only then is a changed copy built, checked against the frame limit and stored.
 */
#include "RenameAttachmentRequestHandler.h"

#include "AttachmentChange.h"
#include "text_message/TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RenameAttachmentRequestHandler::handle()
{
    Engine *engine = server()->engine();
    AttachmentEngine *attachments = engine->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new RenameAttachmentResponse(
            m_request.requestId(), ResponseError(EngineError::attachmentNotFoundByAttachmentId(m_request.attachmentId())));
    // Trimmed before both checks below: "  a.txt " counts as "a.txt", so it is no change for a
    // file of that name, and a name of blanks alone becomes empty and is refused.
    const QString fileName = m_request.attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Attachment filename cannot be empty")));
    // The name it has writes nothing: each write goes out to every member.
    if (fileName == attachment.fileName())
        return new RenameAttachmentResponse(m_request.requestId(), ResponseError());
    // A longer name must leave the message fitting a response, as a new
    // attachment's does.
    const Attachment renamed = AttachmentChange{.fileName = fileName}.appliedTo(attachment);
    const QString refusal = TextMessageFrameFit::refusalOfChange(engine, attachment, renamed);
    if (!refusal.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(), ResponseError(refusal));
    // Reached only after the frame check, so a refusal leaves the stored name as it was.
    attachments->updateAttachment(renamed);
    return new RenameAttachmentResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
