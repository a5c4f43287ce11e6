#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/UserSelfRegistrationRequest.h"

namespace network_message_processor_impl {

// Creates the account of a person registering: an active user without
// administrator rights, with the verified address where a code is
// required. It logs nobody in.
class UserSelfRegistrationRequestHandler
    : public RequestHandlerOf<client_server_protocol::UserSelfRegistrationRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
