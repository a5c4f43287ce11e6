#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Whether every user created from now on becomes a member of the room.
class SetAutoAddNewUsersToRoomRequest final
    : public RoomFlagRequest<SetAutoAddNewUsersToRoomRequest, NetworkMessageType::SetAutoAddNewUsersToRoomRequest,
                             RoomFlagReading::Always>
{
public:
    static constexpr const char *FlagLabel = "m_autoAddNewUsersToRoom";

    using RoomFlagRequest::RoomFlagRequest;

    bool autoAddNewUsersToRoom() const { return flag(); }
};

// The outcome of the change.
class SetAutoAddNewUsersToRoomResponse final
    : public ErrorOnlyResponse<SetAutoAddNewUsersToRoomResponse, NetworkMessageType::SetAutoAddNewUsersToRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
