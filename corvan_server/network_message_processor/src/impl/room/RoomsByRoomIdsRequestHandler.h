#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/RoomsByRoomIdsRequest.h"

namespace network_message_processor_impl {

// Answers the asked rooms of which the requester is a member, with every
// membership of those rooms; the others are left out.
class RoomsByRoomIdsRequestHandler final : public RequestHandlerOf<client_server_protocol::RoomsByRoomIdsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
