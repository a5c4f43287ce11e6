#pragma once

#include "ServerOptionsRequestHandler.h"
#include "client_server_protocol/ServerSslOptionsRequest.h"
#include "client_server_protocol/ServerSslOptionsResponse.h"

namespace network_message_processor_impl {

// Answers the TLS certificate options, the private key and its password left empty.
class ServerSslOptionsRequestHandler final
    : public ServerOptionsRequestHandler<
          client_server_protocol::ServerSslOptionsRequest, client_server_protocol::ServerSslOptionsResponse,
          &ServerPropertyEngine::serverSslOptions>
{
public:
    using ServerOptionsRequestHandler::ServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
