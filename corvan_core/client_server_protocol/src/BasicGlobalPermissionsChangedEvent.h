#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read after a change, to every handshaken connection.
class BasicGlobalPermissionsChangedEvent final : public BasicPermissionsChangedEvent<BasicGlobalPermissionsChangedEvent, BasicGlobalPermissionsSet>
{
public:
    using BasicPermissionsChangedEvent::BasicPermissionsChangedEvent;

    const GlobalPermissions &basicGlobalPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
