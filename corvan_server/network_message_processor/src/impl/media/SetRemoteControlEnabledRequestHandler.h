#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"

namespace network_message_processor_impl {

// Hands the users allowed to control the requester's shared screen in a
// room to the session's access keeper, which tells the users concerned.
class SetRemoteControlEnabledRequestHandler : public RequestHandlerOf<client_server_protocol::SetRemoteControlEnabledRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
