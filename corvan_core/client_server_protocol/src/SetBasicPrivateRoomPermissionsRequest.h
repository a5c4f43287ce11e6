#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// Replaces the set; administrators only.
class SetBasicPrivateRoomPermissionsRequest final : public SetBasicPermissionsRequest<SetBasicPrivateRoomPermissionsRequest, BasicPrivateRoomPermissionsSet>
{
public:
    using SetBasicPermissionsRequest::SetBasicPermissionsRequest;

    const RoomPermissions &basicPrivateRoomPermissions() const { return permissions(); }
};

// Also the error reply to a refused SetBasicPrivateRoomPermissionsRequest.
class SetBasicPrivateRoomPermissionsResponse final
    : public ErrorOnlyResponse<SetBasicPrivateRoomPermissionsResponse, NetworkMessageType::SetBasicPrivateRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
