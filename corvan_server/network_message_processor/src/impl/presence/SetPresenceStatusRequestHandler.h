#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetPresenceStatusRequest.h"

namespace network_message_processor_impl {

// Chooses the requester's presence status, for all of the user's sessions;
// the final status is recomputed and announced after the answer.
class SetPresenceStatusRequestHandler final : public RequestHandlerOf<client_server_protocol::SetPresenceStatusRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
