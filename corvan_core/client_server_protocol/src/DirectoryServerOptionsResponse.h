#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored directory (LDAP) server options; the server sends the admin
// password empty.
class DirectoryServerOptionsResponse final
    : public ServerOptionsResponse<DirectoryServerOptionsResponse, DirectoryServerOptionsGroup>
{
public:
    using ServerOptionsResponse::ServerOptionsResponse;

    const DirectoryServerOptions &directoryServerOptions() const { return options(); }
};

} // namespace client_server_protocol
