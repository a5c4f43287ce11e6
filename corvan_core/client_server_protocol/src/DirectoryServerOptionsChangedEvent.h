#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored options after a change, to administrators.
class DirectoryServerOptionsChangedEvent final
    : public ServerOptionsChangedEvent<DirectoryServerOptionsChangedEvent, DirectoryServerOptionsGroup>
{
public:
    using ServerOptionsChangedEvent::ServerOptionsChangedEvent;

    const DirectoryServerOptions &directoryServerOptions() const { return options(); }
};

} // namespace client_server_protocol
