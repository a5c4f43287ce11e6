#pragma once

#include "client_server_protocol/CreatedRoomResponse.h"

namespace client_server_protocol {

// The public room created, or -1 with the error of a refusal.
class CreatePublicRoomResponse final
    : public CreatedRoomResponse<CreatePublicRoomResponse, NetworkMessageType::CreatePublicRoomResponse>
{
public:
    using CreatedRoomResponse::CreatedRoomResponse;
};

} // namespace client_server_protocol
