#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/PublicRoomMemberRequest.h"

namespace client_server_protocol {

// Adds a user to a public room.
class AddUserToPublicRoomRequest final
    : public PublicRoomMemberRequest<AddUserToPublicRoomRequest, NetworkMessageType::AddUserToPublicRoomRequest>
{
public:
    using PublicRoomMemberRequest::PublicRoomMemberRequest;
};

// The outcome of an addition; also the error reply to a refused
// AddUserToPublicRoomRequest.
class AddUserToPublicRoomResponse final
    : public ErrorOnlyResponse<AddUserToPublicRoomResponse, NetworkMessageType::AddUserToPublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
