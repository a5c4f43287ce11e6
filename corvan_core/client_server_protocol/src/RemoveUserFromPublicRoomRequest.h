#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/PublicRoomMemberRequest.h"

namespace client_server_protocol {

// Removes a user from a public room.
class RemoveUserFromPublicRoomRequest final
    : public PublicRoomMemberRequest<RemoveUserFromPublicRoomRequest,
                                     NetworkMessageType::RemoveUserFromPublicRoomRequest>
{
public:
    using PublicRoomMemberRequest::PublicRoomMemberRequest;
};

// The outcome of a removal; also the error reply to a refused
// RemoveUserFromPublicRoomRequest.
class RemoveUserFromPublicRoomResponse final
    : public ErrorOnlyResponse<RemoveUserFromPublicRoomResponse,
                               NetworkMessageType::RemoveUserFromPublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
