#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ForceUserToChangeItsPasswordRequest.h"

namespace network_message_processor_impl {

// Replaces a user's password by a random temporary one, which only the
// answer carries, and makes the user change it at the next login. Not for
// servers whose passwords the directory keeps.
class ForceUserToChangeItsPasswordRequestHandler final
    : public RequestHandlerOf<client_server_protocol::ForceUserToChangeItsPasswordRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
