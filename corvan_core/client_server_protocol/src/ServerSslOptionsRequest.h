#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the stored TLS certificate options; administrators only.
class ServerSslOptionsRequest final
    : public IdOnlyRequest<ServerSslOptionsRequest, NetworkMessageType::ServerSslOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
