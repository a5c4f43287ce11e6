#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/StartCallRequest.h"

namespace network_message_processor_impl {

// Rings every session of the callee through the call manager.
class StartCallRequestHandler : public RequestHandlerOf<client_server_protocol::StartCallRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
