#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the server's health report; administrators only.
class ServerHealthRequest final : public IdOnlyRequest<ServerHealthRequest, NetworkMessageType::ServerHealthRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
