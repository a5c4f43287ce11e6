#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored TLS certificate options; the server sends the key's password
// empty.
class ServerSslOptionsResponse final
    : public ServerOptionsResponse<ServerSslOptionsResponse, ServerSslOptionsGroup>
{
public:
    using ServerOptionsResponse::ServerOptionsResponse;

    const ServerSslOptions &serverSslOptions() const { return options(); }
};

} // namespace client_server_protocol
