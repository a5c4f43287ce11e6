#pragma once

#include "ServerOptionsRequestHandler.h"
#include "client_server_protocol/ServerPushNotificationOptionsRequest.h"
#include "client_server_protocol/ServerPushNotificationOptionsResponse.h"

namespace network_message_processor_impl {

// Answers whether the server sends mobile pushes.
class ServerPushNotificationOptionsRequestHandler final
    : public ServerOptionsRequestHandler<
          client_server_protocol::ServerPushNotificationOptionsRequest,
          client_server_protocol::ServerPushNotificationOptionsResponse,
          &ServerPropertyEngine::serverPushNotificationOptions>
{
public:
    using ServerOptionsRequestHandler::ServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
