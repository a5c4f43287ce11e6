/*
 * Puts the requested status into the message's properties; stamping, the size check and the write
 * follow in the base.
 */
#include "SetIssueStatusRequestHandler.h"

namespace network_message_processor_impl {

void SetIssueStatusRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    properties.setIssueStatus(m_request.issueStatus());
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
