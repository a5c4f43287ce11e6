#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// Replaces the set; administrators only.
class SetBasicPublicRoomPermissionsRequest final : public SetBasicPermissionsRequest<SetBasicPublicRoomPermissionsRequest, BasicPublicRoomPermissionsSet>
{
public:
    using SetBasicPermissionsRequest::SetBasicPermissionsRequest;

    const RoomPermissions &basicPublicRoomPermissions() const { return permissions(); }
};

// Also the error reply to a refused SetBasicPublicRoomPermissionsRequest.
class SetBasicPublicRoomPermissionsResponse final
    : public ErrorOnlyResponse<SetBasicPublicRoomPermissionsResponse, NetworkMessageType::SetBasicPublicRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
