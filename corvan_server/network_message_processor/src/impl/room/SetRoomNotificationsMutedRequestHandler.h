#pragma once

#include "OwnRoomFlagRequestHandler.h"

#include "client_server_protocol/SetRoomNotificationsMutedRequest.h"

namespace network_message_processor_impl {

// Mutes the room's notifications, or turns them on again, for the
// requester alone.
class SetRoomNotificationsMutedRequestHandler final
    : public OwnRoomFlagRequestHandler<
          client_server_protocol::SetRoomNotificationsMutedRequest,
          client_server_protocol::SetRoomNotificationsMutedResponse,
          &client_server_protocol::SetRoomNotificationsMutedRequest::isRoomNotificationsMuted,
          OwnRoomFlag::NotificationsMuted>
{
public:
    using OwnRoomFlagRequestHandler::OwnRoomFlagRequestHandler;
};

} // namespace network_message_processor_impl
