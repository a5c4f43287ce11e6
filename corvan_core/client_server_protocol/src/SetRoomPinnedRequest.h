#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Pins a room, or unpins it, for the sender alone.
class SetRoomPinnedRequest final
    : public RoomFlagRequest<SetRoomPinnedRequest, NetworkMessageType::SetRoomPinnedRequest,
                             RoomFlagReading::OnlyFromThreeArguments>
{
public:
    static constexpr const char *FlagLabel = "m_isRoomPinned";

    using RoomFlagRequest::RoomFlagRequest;

    bool isRoomPinned() const { return flag(); }
};

// The outcome of the change; also the error reply to a refused
// SetRoomPinnedRequest.
class SetRoomPinnedResponse final
    : public ErrorOnlyResponse<SetRoomPinnedResponse, NetworkMessageType::SetRoomPinnedResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
