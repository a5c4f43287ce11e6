/*
 * Ties the assignees request and response to the base's sequence of finding, changing, stamping
 * and writing back a message.
 */
#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetIssueAssigneesRequest.h"

namespace network_message_processor_impl {

// Replaces the assignees of an issue by the requested ones.
class SetIssueAssigneesRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetIssueAssigneesRequest,
                                                  client_server_protocol::SetIssueAssigneesResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    // Runs only on a message that was found, and on a copy, so a refusal afterwards leaves the
    // stored one as it was.
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
