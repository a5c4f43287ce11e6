/*
 * Deletes an attachment and then settles what becomes of its message. The message is deleted too,
 * or else touched and written back, depending on its text, its remaining attachments and the
 * requester's permission. Once the attachment is found, the answer is a success whichever way the
 * message goes.
 */
#include "DeleteAttachmentRequestHandler.h"

#include "PermissionChecker.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/DeleteTextMessageRequest.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *DeleteAttachmentRequestHandler::handle()
{
    Engine *engine = server()->engine();
    AttachmentEngine *attachments = engine->attachmentEngine();
    TextMessageEngine *messages = engine->textMessageEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new DeleteAttachmentResponse(
            m_request.requestId(), ResponseError(EngineError::attachmentNotFoundByAttachmentId(m_request.attachmentId())));
    TextMessage message = messages->findTextMessageByTextMessageId(attachment.textMessageId());
    // Must come before the attachments are counted below: the last file would otherwise still be
    // found, and a message without text would stay.
    attachments->deleteAttachmentByAttachmentId(attachment.attachmentId());
    if (message.isNull())
        return new DeleteAttachmentResponse(m_request.requestId(), ResponseError());
    // Asks as if the requester had sent a delete request for the message; the request is built
    // only for this check.
    const bool mayDeleteMessage = PermissionChecker(userId(), engine)
                                      .checkPermission(DeleteTextMessageRequest(0, message.textMessageId()))
                                      .isGranted();
    // A message of files alone is gone with its last file.
    if (message.text().isEmpty() && attachments->attachmentsByTextMessageId(message.textMessageId()).isEmpty()
        && mayDeleteMessage) {
        messages->deleteTextMessageByTextMessageId(message.textMessageId());
    } else {
        message.touch(userId());
        messages->updateTextMessage(message);
    }
    return new DeleteAttachmentResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
