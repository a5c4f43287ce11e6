#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read after a change, to every handshaken connection.
class BasicPrivateRoomPermissionsChangedEvent final : public BasicPermissionsChangedEvent<BasicPrivateRoomPermissionsChangedEvent, BasicPrivateRoomPermissionsSet>
{
public:
    using BasicPermissionsChangedEvent::BasicPermissionsChangedEvent;

    const RoomPermissions &basicPrivateRoomPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
