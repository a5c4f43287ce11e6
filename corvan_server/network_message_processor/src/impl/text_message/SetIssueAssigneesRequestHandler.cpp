/*
 * Supplies the change step for assignees; the base then compares the result with the stored
 * message before it writes anything.
 */
#include "SetIssueAssigneesRequestHandler.h"

namespace network_message_processor_impl {

void SetIssueAssigneesRequestHandler::change(TextMessage &textMessage) const
{
    TextMessageProperties properties = textMessage.properties();
    properties.setIssueAssignees(m_request.issueAssigneesUserIds());
    textMessage.setProperties(properties);
}

} // namespace network_message_processor_impl
