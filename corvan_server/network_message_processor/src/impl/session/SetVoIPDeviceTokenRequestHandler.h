/*
 * Declares the handler that passes a VoIP device token from the request to the requester's session
 * and answers without an error in either case.
 */
#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetVoIPDeviceTokenRequest.h"

namespace network_message_processor_impl {

// Stores the session's VoIP device token.
class SetVoIPDeviceTokenRequestHandler : public RequestHandlerOf<client_server_protocol::SetVoIPDeviceTokenRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
