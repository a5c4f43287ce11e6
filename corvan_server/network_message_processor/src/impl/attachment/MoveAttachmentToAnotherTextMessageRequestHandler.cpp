#include "MoveAttachmentToAnotherTextMessageRequestHandler.h"

#include "text_message/TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    Engine *engine = server()->engine();
    AttachmentEngine *attachmentEngine = engine->attachmentEngine();
    // The message it joins must still go out whole in one frame.
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_request.attachmentIdToBeMoved());
    const TextMessage target =
        engine->textMessageEngine()->findTextMessageByTextMessageId(m_request.textMessageIdToMoveInto());
    // Into the message it is in, it writes nothing: each write goes out to
    // every member of the room.
    if (!attachment.isNull() && attachment.textMessageId() == m_request.textMessageIdToMoveInto())
        return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError());
    if (!attachment.isNull() && !target.isNull()) {
        const QString refusal = TextMessageFrameFit::refusalWith(engine, target, attachment);
        if (!refusal.isEmpty())
            return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError(refusal));
    }
    attachmentEngine->moveAttachmentToAnotherTextMessage(m_request.attachmentIdToBeMoved(),
                                                         m_request.textMessageIdToMoveInto());
    return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
