#include "CreateTextMessageRequestHandler.h"

#include "relay/TypingStateBroadcastHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/TextMessageFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *CreateTextMessageRequestHandler::handle()
{
    // Reactions are each user's own, set by his own requests, as on an edit:
    // a new message has none, whatever the author's client claims for others.
    TextMessageProperties properties = TextMessageProperties::fromByteArray(m_request.properties());
    properties.setTextMessageUserReactions(TextMessageUserReactions());
    // Every stored message can be read back: none is larger than a frame.
    const QString refusal = TextMessageFrameBudget::refusalOf(
        TextMessage(0, userId(), m_request.roomId(), m_request.parentTextMessageId(), m_request.textMessageType(),
                    m_request.textMarkupType(), m_request.text(), properties, 0, 0));
    if (!refusal.isEmpty())
        return new CreateTextMessageResponse(m_request.requestId(), ResponseError(refusal));
    TypingStateBroadcastHandler::sendHeld(server(), userId(), m_request.roomId());
    // The engine stamps the times and the author's read mark itself,
    // whatever the properties carry.
    const qint64 textMessageId = server()->engine()->textMessageEngine()->createTextMessage(
        userId(), m_request.roomId(), m_request.parentTextMessageId(), m_request.textMessageType(),
        m_request.textMarkupType(), m_request.text(), properties);
    // The engine has logged why; the client must not take 0 for a message.
    if (textMessageId <= 0)
        return new CreateTextMessageResponse(m_request.requestId(),
                                             ResponseError(QStringLiteral("TextMessage was not created")));
    return new CreateTextMessageResponse(m_request.requestId(), textMessageId);
}

} // namespace network_message_processor_impl
