/*
 * Plugs the status request and response into the base handler, which looks up the message and
 * builds each answer.
 */
#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetIssueStatusRequest.h"

namespace network_message_processor_impl {

// Sets the status of an issue.
class SetIssueStatusRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetIssueStatusRequest,
                                                  client_server_protocol::SetIssueStatusResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    // Must touch nothing but the status: the base takes any difference from the stored message as
    // a reason to write.
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
