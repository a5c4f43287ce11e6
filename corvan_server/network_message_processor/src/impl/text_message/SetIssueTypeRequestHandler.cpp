/*
 * Changes the issue type within the message's properties and leaves the answer and the write to
 * the base.
 */
#include "SetIssueTypeRequestHandler.h"

namespace network_message_processor_impl {

void SetIssueTypeRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    properties.setIssueType(m_request.issueType());
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
