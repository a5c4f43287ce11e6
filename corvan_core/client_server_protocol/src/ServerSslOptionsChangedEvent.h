#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored options after a change, to administrators.
class ServerSslOptionsChangedEvent final
    : public ServerOptionsChangedEvent<ServerSslOptionsChangedEvent, ServerSslOptionsGroup>
{
public:
    using ServerOptionsChangedEvent::ServerOptionsChangedEvent;

    const ServerSslOptions &serverSslOptions() const { return options(); }
};

} // namespace client_server_protocol
