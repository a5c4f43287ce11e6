#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ServerHealthRequest.h"

namespace network_message_processor_impl {

// The server's health: the probe's sample of disk, memory and processor
// use, with the version, the protocol range, the uptime and the numbers of
// connections and sessions.
class ServerHealthRequestHandler final : public RequestHandlerOf<client_server_protocol::ServerHealthRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
