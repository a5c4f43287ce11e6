#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetUserPasswordRequest.h"

namespace network_message_processor_impl {

// Sets a user's password and lifts a forced change. Anyone but an
// administrator proves the current password first.
class SetUserPasswordRequestHandler final : public RequestHandlerOf<client_server_protocol::SetUserPasswordRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
