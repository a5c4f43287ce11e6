#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TcpPingRequest.h"

namespace network_message_processor_impl {

// Echoes the client's time with the server's, and keeps the round trip the
// client reports with its session.
class TcpPingRequestHandler : public RequestHandlerOf<client_server_protocol::TcpPingRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
