#pragma once

#include "RoomSelfServiceFlagRequestHandler.h"

#include "client_server_protocol/SetCanUsersSelfRemoveFromRoomRequest.h"

namespace network_message_processor_impl {

// Decides whether members may leave the room by themselves.
class SetCanUsersSelfRemoveFromRoomRequestHandler final
    : public RoomSelfServiceFlagRequestHandler<
          client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest,
          client_server_protocol::SetCanUsersSelfRemoveFromRoomResponse,
          &client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest::canUsersSelfRemoveFromRoom,
          RoomSelfServiceFlag::CanUsersSelfRemove>
{
public:
    using RoomSelfServiceFlagRequestHandler::RoomSelfServiceFlagRequestHandler;
};

} // namespace network_message_processor_impl
