/*
 * Replaces the meeting's time span in the message's properties, taking start and duration together
 * as the one value the request carries.
 */
#include "SetMeetingDateTimeDurationRequestHandler.h"

namespace network_message_processor_impl {

void SetMeetingDateTimeDurationRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    properties.setDateTimeDuration(m_request.meetingDateTimeDuration());
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
