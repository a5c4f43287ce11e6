#include "CreateAttachmentRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/CreateAttachmentResponse.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *CreateAttachmentRequestHandler::handle()
{
    Engine *engine = server()->engine();
    TextMessageEngine *messages = engine->textMessageEngine();
    TextMessage message = m_request.textMessageId() == -1
                              ? messages->findLastTextMessageByUserIdAndRoomId(userId(), m_request.roomId())
                              : messages->findTextMessageByTextMessageId(m_request.textMessageId());
    if (message.isNull()) {
        qCritical() << "Attempt to create attachments for non-existent TextMessage.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    const Attachment attachment = engine->attachmentEngine()->createAttachment(
        message.textMessageId(), m_request.fileName(), m_request.fileSize());
    if (attachment.isNull()) {
        qCritical() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    message.touch(userId());
    messages->updateTextMessage(message);
    return new CreateAttachmentResponse(m_request.requestId(), attachment);
}

} // namespace network_message_processor_impl
