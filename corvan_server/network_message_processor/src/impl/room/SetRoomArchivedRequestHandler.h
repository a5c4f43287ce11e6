#pragma once

#include "OwnRoomFlagRequestHandler.h"

#include "client_server_protocol/SetRoomArchivedRequest.h"

namespace network_message_processor_impl {

// Archives the room, or takes it out of the archive, for the requester
// alone; either way it is no longer pinned.
class SetRoomArchivedRequestHandler final
    : public OwnRoomFlagRequestHandler<
          client_server_protocol::SetRoomArchivedRequest,
          client_server_protocol::SetRoomArchivedResponse,
          &client_server_protocol::SetRoomArchivedRequest::isRoomArchived,
          OwnRoomFlag::Archived>
{
public:
    using OwnRoomFlagRequestHandler::OwnRoomFlagRequestHandler;
};

} // namespace network_message_processor_impl
