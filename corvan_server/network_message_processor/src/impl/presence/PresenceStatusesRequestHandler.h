#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/PresenceStatusesRequest.h"

namespace network_message_processor_impl {

// The final presence of the users the requester may see (an administrator
// sees everybody, anybody else those who share a room with him, both
// themselves), of those asked for, or all of them when none is named. An
// id the requester may not see is left out silently.
class PresenceStatusesRequestHandler final : public RequestHandlerOf<client_server_protocol::PresenceStatusesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
