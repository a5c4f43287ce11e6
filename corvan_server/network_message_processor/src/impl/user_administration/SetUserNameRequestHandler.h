#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetUserNameRequest.h"

namespace network_message_processor_impl {

// Renames a user. Every name already held is refused, the user's own
// current one too.
class SetUserNameRequestHandler final : public RequestHandlerOf<client_server_protocol::SetUserNameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
