#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/CreateUserRequest.h"

namespace network_message_processor_impl {

// Creates an active local account that is no administrator, with the
// profile as sent, and answers it as stored, without its password hash.
class CreateUserRequestHandler final : public RequestHandlerOf<client_server_protocol::CreateUserRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
