#pragma once

#include "SetServerOptionsRequestHandler.h"
#include "client_server_protocol/SetServerPushNotificationOptionsRequest.h"

namespace network_message_processor_impl {

// Stores whether the server sends mobile pushes.
class SetServerPushNotificationOptionsRequestHandler final
    : public SetServerOptionsRequestHandler<
          client_server_protocol::SetServerPushNotificationOptionsRequest,
          client_server_protocol::SetServerPushNotificationOptionsResponse,
          &ServerPropertyEngine::serverPushNotificationOptions, &ServerPropertyEngine::setServerPushNotificationOptions>
{
public:
    using SetServerOptionsRequestHandler::SetServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
