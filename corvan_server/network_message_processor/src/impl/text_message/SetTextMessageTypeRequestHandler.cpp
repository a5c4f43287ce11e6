/*
 * Switches the message's type and fills in the starting properties that an issue or a meeting
 * needs.
 */
#include "SetTextMessageTypeRequestHandler.h"

#include <QDateTime>

namespace network_message_processor_impl {

void SetTextMessageTypeRequestHandler::change(TextMessage &textMessage) const
{
    const TextMessageType type = m_request.textMessageType();
    textMessage.setTextMessageType(type);
    TextMessageProperties properties = textMessage.properties();
    // Only the requested type counts: an issue set to issue again has its assignees replaced by
    // the requester alone.
    if (type == TextMessageType::Issue)
        properties.setIssueAssignees(FlatSet<qint64>{userId()});
    else if (type == TextMessageType::Meeting)
        properties.setDateTimeDuration(DateTimeDuration(QDateTime::currentMSecsSinceEpoch(), NewMeetingDurationMillis));
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
