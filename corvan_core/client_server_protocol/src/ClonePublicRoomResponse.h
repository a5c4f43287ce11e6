#pragma once

#include "client_server_protocol/CreatedRoomResponse.h"

namespace client_server_protocol {

// The copy of a public room, or -1 with the error of a refusal.
class ClonePublicRoomResponse final
    : public CreatedRoomResponse<ClonePublicRoomResponse, NetworkMessageType::ClonePublicRoomResponse>
{
public:
    using CreatedRoomResponse::CreatedRoomResponse;
};

} // namespace client_server_protocol
