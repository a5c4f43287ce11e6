#include "UpdateTextMessageRequestHandler.h"

#include "relay/TypingStateBroadcastHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"
#include "TextMessageFrameFit.h"

#include "client_server_protocol/UpdateTextMessageResponse.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UpdateTextMessageRequestHandler::handle()
{
    TextMessageEngine *engine = server()->engine()->textMessageEngine();
    const qint64 textMessageId = m_request.textMessageId();
    TextMessage textMessage = engine->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return new UpdateTextMessageResponse(
            m_request.requestId(), ResponseError(EngineError::textMessageNotFoundByTextMessageId(textMessageId)));
    textMessage.setTextMessageType(m_request.textMessageType());
    textMessage.setTextMarkupType(m_request.textMarkupType());
    textMessage.setText(m_request.text());
    // The request's properties whole, a key it leaves out included; only
    // the reactions are the server's, and the edit time is now. The read
    // marks go with the stamp below.
    TextMessageProperties properties = TextMessageProperties::fromByteArray(m_request.properties());
    properties.setTextMessageUserReactions(textMessage.properties().textMessageUserReactions());
    properties.setLastEditedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    textMessage.setProperties(properties);
    textMessage.touch(userId());
    // Every stored message can be read back: none is larger than a frame.
    const QString refusal = TextMessageFrameFit::refusalOf(server()->engine(), textMessage);
    if (!refusal.isEmpty())
        return new UpdateTextMessageResponse(m_request.requestId(), ResponseError(refusal));
    TypingStateBroadcastHandler::sendHeld(server(), userId(), textMessage.roomId());
    engine->updateTextMessage(textMessage);
    return new UpdateTextMessageResponse(m_request.requestId(), textMessageId);
}

} // namespace network_message_processor_impl
