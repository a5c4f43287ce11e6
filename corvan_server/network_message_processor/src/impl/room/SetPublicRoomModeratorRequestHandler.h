#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetPublicRoomModeratorRequest.h"

namespace network_message_processor_impl {

// Gives a member of a public room the moderator flag, or takes it away.
class SetPublicRoomModeratorRequestHandler final
    : public RequestHandlerOf<client_server_protocol::SetPublicRoomModeratorRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
