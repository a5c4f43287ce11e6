#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/RemoveUserFromPublicRoomRequest.h"

namespace network_message_processor_impl {

// Ends a user's membership of a public room.
class RemoveUserFromPublicRoomRequestHandler final
    : public RequestHandlerOf<client_server_protocol::RemoveUserFromPublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
