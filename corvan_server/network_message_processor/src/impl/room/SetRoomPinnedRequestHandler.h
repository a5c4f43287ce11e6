#pragma once

#include "OwnRoomFlagRequestHandler.h"

#include "client_server_protocol/SetRoomPinnedRequest.h"

namespace network_message_processor_impl {

// Pins the room, or unpins it, for the requester alone; either way it is
// no longer archived.
class SetRoomPinnedRequestHandler final
    : public OwnRoomFlagRequestHandler<
          client_server_protocol::SetRoomPinnedRequest,
          client_server_protocol::SetRoomPinnedResponse,
          &client_server_protocol::SetRoomPinnedRequest::isRoomPinned,
          OwnRoomFlag::Pinned>
{
public:
    using OwnRoomFlagRequestHandler::OwnRoomFlagRequestHandler;
};

} // namespace network_message_processor_impl
