/*
 * Carries the room setting on leaving by oneself, and the reply to it; both classes are thin
 * shells over shared templates.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Whether members may leave the room by themselves.
class SetCanUsersSelfRemoveFromRoomRequest final
    : public RoomFlagRequest<SetCanUsersSelfRemoveFromRoomRequest,
                             NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest,
                             RoomFlagReading::Always>
{
public:
    // The text has to be kept in step by hand if the accessor below is renamed, since the compiler
    // doesn't tie the two together.
    static constexpr const char *FlagLabel = "m_canUsersSelfRemoveFromRoom";

    using RoomFlagRequest::RoomFlagRequest;

    bool canUsersSelfRemoveFromRoom() const { return flag(); }
};

// The outcome of the change.
class SetCanUsersSelfRemoveFromRoomResponse final
    : public ErrorOnlyResponse<SetCanUsersSelfRemoveFromRoomResponse,
                               NetworkMessageType::SetCanUsersSelfRemoveFromRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
