#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetIdleStateRequest.h"

namespace network_message_processor_impl {

// Marks the requester's session idle or active again.
class SetIdleStateRequestHandler final : public RequestHandlerOf<client_server_protocol::SetIdleStateRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
