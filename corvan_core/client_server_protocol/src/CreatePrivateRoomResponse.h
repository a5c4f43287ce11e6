#pragma once

#include "client_server_protocol/CreatedRoomResponse.h"

namespace client_server_protocol {

// The private room of the sender and the other user, created or found, or
// -1 with the error of a refusal.
class CreatePrivateRoomResponse final
    : public CreatedRoomResponse<CreatePrivateRoomResponse, NetworkMessageType::CreatePrivateRoomResponse>
{
public:
    using CreatedRoomResponse::CreatedRoomResponse;
};

} // namespace client_server_protocol
