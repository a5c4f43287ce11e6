#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Archives a room, or takes it out of the archive, for the sender alone.
class SetRoomArchivedRequest final
    : public RoomFlagRequest<SetRoomArchivedRequest, NetworkMessageType::SetRoomArchivedRequest,
                             RoomFlagReading::OnlyFromThreeArguments>
{
public:
    static constexpr const char *FlagLabel = "m_isRoomArchived";

    using RoomFlagRequest::RoomFlagRequest;

    bool isRoomArchived() const { return flag(); }
};

// The outcome of the change; also the error reply to a refused
// SetRoomArchivedRequest.
class SetRoomArchivedResponse final
    : public ErrorOnlyResponse<SetRoomArchivedResponse, NetworkMessageType::SetRoomArchivedResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
