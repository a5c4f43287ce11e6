#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read, Inherited values read as Granted.
class BasicPublicRoomPermissionsResponse final : public BasicPermissionsResponse<BasicPublicRoomPermissionsResponse, BasicPublicRoomPermissionsSet>
{
public:
    using BasicPermissionsResponse::BasicPermissionsResponse;

    const RoomPermissions &basicPublicRoomPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
