#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read, Inherited values read as Granted.
class BasicPrivateRoomPermissionsResponse final : public BasicPermissionsResponse<BasicPrivateRoomPermissionsResponse, BasicPrivateRoomPermissionsSet>
{
public:
    using BasicPermissionsResponse::BasicPermissionsResponse;

    const RoomPermissions &basicPrivateRoomPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
