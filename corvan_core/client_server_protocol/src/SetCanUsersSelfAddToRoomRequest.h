/*
 * Carries one yes-or-no setting for a room, with its outcome as a separate response; the shared
 * flag template holds the value.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Whether users may join the room by themselves.
class SetCanUsersSelfAddToRoomRequest final
    : public RoomFlagRequest<SetCanUsersSelfAddToRoomRequest, NetworkMessageType::SetCanUsersSelfAddToRoomRequest,
                             RoomFlagReading::Always>
{
public:
    // Follows the naming of a member field, yet no such field exists in this class: the value
    // comes from flag().
    static constexpr const char *FlagLabel = "m_canUsersSelfAddToRoom";

    using RoomFlagRequest::RoomFlagRequest;

    bool canUsersSelfAddToRoom() const { return flag(); }
};

// The outcome of the change.
class SetCanUsersSelfAddToRoomResponse final
    : public ErrorOnlyResponse<SetCanUsersSelfAddToRoomResponse, NetworkMessageType::SetCanUsersSelfAddToRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
