/*
 * Changes one user's entry among a message's reactions and stamps the message in its own way.
 */
#include "SetTextMessageUserReactionRequestHandler.h"

#include <QDateTime>

namespace network_message_processor_impl {

void SetTextMessageUserReactionRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    TextMessageUserReactions reactions = properties.textMessageUserReactions();
    // Starts from the stored reactions, so the other users' entries survive the write of the whole
    // message.
    reactions.setUserReaction(userId(), m_request.reactionUnicodeText());
    properties.setTextMessageUserReactions(reactions);
    textMessage.setProperties(properties);
}

// Replaces the base's touch and moves only the modification time.
void SetTextMessageUserReactionRequestHandler::stamp(TextMessage &textMessage) const
{
    textMessage.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
}

} // namespace network_message_processor_impl
