#pragma once

#include "ServerOptionsRequestHandler.h"
#include "client_server_protocol/DirectoryServerOptionsRequest.h"
#include "client_server_protocol/DirectoryServerOptionsResponse.h"

namespace network_message_processor_impl {

// Answers the directory server options, the administrator password left empty.
class DirectoryServerOptionsRequestHandler final
    : public ServerOptionsRequestHandler<
          client_server_protocol::DirectoryServerOptionsRequest, client_server_protocol::DirectoryServerOptionsResponse,
          &ServerPropertyEngine::directoryServerOptions>
{
public:
    using ServerOptionsRequestHandler::ServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
