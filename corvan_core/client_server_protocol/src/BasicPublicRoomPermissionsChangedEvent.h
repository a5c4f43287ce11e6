#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read after a change, to every handshaken connection.
class BasicPublicRoomPermissionsChangedEvent final : public BasicPermissionsChangedEvent<BasicPublicRoomPermissionsChangedEvent, BasicPublicRoomPermissionsSet>
{
public:
    using BasicPermissionsChangedEvent::BasicPermissionsChangedEvent;

    const RoomPermissions &basicPublicRoomPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
