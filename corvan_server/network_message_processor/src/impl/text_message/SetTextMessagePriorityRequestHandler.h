/*
 * Gives the base handler the priority request to read from and the response type for its answers,
 * whether success or refusal.
 */
#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetTextMessagePriorityRequest.h"

namespace network_message_processor_impl {

// Sets a message's priority.
class SetTextMessagePriorityRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetTextMessagePriorityRequest,
                                                  client_server_protocol::SetTextMessagePriorityResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    // Works on the base's copy in memory; the engine gets the message only after the stamp and the
    // size check.
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
