#include "CreateAttachmentRequestHandler.h"

#include "text_message/TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/CreateAttachmentResponse.h"

#include <QDebug>

#include <limits>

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
    // The message as this write leaves it, with the requester's read mark alone.
    message.touch(userId());
    // A message goes out with its attachments in one frame: one more that
    // would not fit is refused, or the room's pages would stop at it.
    const QString refusal = TextMessageFrameFit::refusalWith(
        engine, message,
        Attachment(std::numeric_limits<qint64>::max(), message.textMessageId(), message.roomId(),
                   AttachmentState::Initial, m_request.fileName(), m_request.fileSize(), QByteArray(),
                   AttachmentProperties(), 0, 0));
    if (!refusal.isEmpty())
        return new CreateAttachmentResponse(m_request.requestId(), ResponseError(refusal), Attachment());
    const Attachment attachment = engine->attachmentEngine()->createAttachment(
        message.textMessageId(), m_request.fileName(), m_request.fileSize());
    if (attachment.isNull()) {
        qCritical() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    messages->updateTextMessage(message);
    return new CreateAttachmentResponse(m_request.requestId(), attachment);
}

} // namespace network_message_processor_impl
