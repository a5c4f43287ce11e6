#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/RoomFlagRequest.h"

namespace client_server_protocol {

// Mutes or unmutes the notifications of a room for the sender alone.
class SetRoomNotificationsMutedRequest final
    : public RoomFlagRequest<SetRoomNotificationsMutedRequest, NetworkMessageType::SetRoomNotificationsMutedRequest,
                             RoomFlagReading::OnlyFromThreeArguments>
{
public:
    static constexpr const char *FlagLabel = "m_isRoomNotificationsMuted";

    using RoomFlagRequest::RoomFlagRequest;

    bool isRoomNotificationsMuted() const { return flag(); }
};

// The outcome of the change; also the error reply to a refused
// SetRoomNotificationsMutedRequest.
class SetRoomNotificationsMutedResponse final
    : public ErrorOnlyResponse<SetRoomNotificationsMutedResponse, NetworkMessageType::SetRoomNotificationsMutedResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
