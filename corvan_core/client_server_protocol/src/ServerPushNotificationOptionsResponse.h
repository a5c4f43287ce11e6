/*
 * Carries the stored push notification options back to the one who asked; the shared response
 * template holds them, and this class adds only a named accessor.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored push notification options.
class ServerPushNotificationOptionsResponse final
    : public ServerOptionsResponse<ServerPushNotificationOptionsResponse, ServerPushNotificationOptionsGroup>
{
public:
    using ServerOptionsResponse::ServerOptionsResponse;

    const ServerPushNotificationOptions &serverPushNotificationOptions() const { return options(); }
};

} // namespace client_server_protocol
