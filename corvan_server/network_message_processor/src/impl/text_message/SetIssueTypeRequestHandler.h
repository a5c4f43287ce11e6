/*
 * Joins the issue type request and response to the base handler, keeping its default stamp by the
 * requester.
 */
#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetIssueTypeRequest.h"

namespace network_message_processor_impl {

// Sets the type of an issue.
class SetIssueTypeRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetIssueTypeRequest,
                                                  client_server_protocol::SetIssueTypeResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    // Called before the stamp, so that a type equal to the stored one can still be recognised as
    // no change.
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
