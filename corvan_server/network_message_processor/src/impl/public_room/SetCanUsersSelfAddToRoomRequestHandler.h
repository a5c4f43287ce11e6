#pragma once

#include "RoomSelfServiceFlagRequestHandler.h"

#include "client_server_protocol/SetCanUsersSelfAddToRoomRequest.h"

namespace network_message_processor_impl {

// Decides whether users may join the room by themselves.
class SetCanUsersSelfAddToRoomRequestHandler final
    : public RoomSelfServiceFlagRequestHandler<
          client_server_protocol::SetCanUsersSelfAddToRoomRequest,
          client_server_protocol::SetCanUsersSelfAddToRoomResponse,
          &client_server_protocol::SetCanUsersSelfAddToRoomRequest::canUsersSelfAddToRoom,
          RoomSelfServiceFlag::CanUsersSelfAdd>
{
public:
    using RoomSelfServiceFlagRequestHandler::RoomSelfServiceFlagRequestHandler;
};

} // namespace network_message_processor_impl
