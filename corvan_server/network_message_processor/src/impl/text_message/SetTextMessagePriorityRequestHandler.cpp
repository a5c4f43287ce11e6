/*
 * Writes the requested priority into the message's properties, starting from the present ones so
 * that the others are kept.
 */
#include "SetTextMessagePriorityRequestHandler.h"

namespace network_message_processor_impl {

void SetTextMessagePriorityRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    properties.setPriority(m_request.textMessagePriority());
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
