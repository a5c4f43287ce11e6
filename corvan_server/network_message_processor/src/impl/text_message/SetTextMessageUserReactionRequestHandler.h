#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetTextMessageUserReactionRequest.h"

namespace network_message_processor_impl {

// Sets, replaces or withdraws the requester's reaction. A reaction is no
// edit: everybody's read marks stay.
class SetTextMessageUserReactionRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetTextMessageUserReactionRequest,
                                                  client_server_protocol::SetTextMessageUserReactionResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    void change(TextMessage &textMessage) const override;
    void stamp(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
