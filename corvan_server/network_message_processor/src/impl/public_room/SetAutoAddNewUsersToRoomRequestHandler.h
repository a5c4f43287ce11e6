#pragma once

#include "RoomSelfServiceFlagRequestHandler.h"

#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"

namespace network_message_processor_impl {

// Decides whether every new user becomes a member of the room.
class SetAutoAddNewUsersToRoomRequestHandler final
    : public RoomSelfServiceFlagRequestHandler<
          client_server_protocol::SetAutoAddNewUsersToRoomRequest,
          client_server_protocol::SetAutoAddNewUsersToRoomResponse,
          &client_server_protocol::SetAutoAddNewUsersToRoomRequest::autoAddNewUsersToRoom,
          RoomSelfServiceFlag::AutoAddNewUsers>
{
public:
    using RoomSelfServiceFlagRequestHandler::RoomSelfServiceFlagRequestHandler;
};

} // namespace network_message_processor_impl
