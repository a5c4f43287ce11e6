#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ClearChatHistoryRequest.h"

namespace network_message_processor_impl {

// Clears the top-level messages of a room created in a time range, with
// their discussions, in a later turn: the answer comes first and does not
// wait for the clearing.
class ClearChatHistoryRequestHandler final : public RequestHandlerOf<client_server_protocol::ClearChatHistoryRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
