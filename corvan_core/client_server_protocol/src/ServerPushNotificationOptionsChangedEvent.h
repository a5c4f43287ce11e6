#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored options after a change, to administrators.
class ServerPushNotificationOptionsChangedEvent final
    : public ServerOptionsChangedEvent<ServerPushNotificationOptionsChangedEvent, ServerPushNotificationOptionsGroup>
{
public:
    using ServerOptionsChangedEvent::ServerOptionsChangedEvent;

    const ServerPushNotificationOptions &serverPushNotificationOptions() const { return options(); }
};

} // namespace client_server_protocol
