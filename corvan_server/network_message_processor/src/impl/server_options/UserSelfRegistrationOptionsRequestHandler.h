#pragma once

#include "ServerOptionsRequestHandler.h"
#include "client_server_protocol/UserSelfRegistrationOptionsRequest.h"
#include "client_server_protocol/UserSelfRegistrationOptionsResponse.h"

namespace network_message_processor_impl {

// Answers whether people may register themselves, and with a mailed code.
class UserSelfRegistrationOptionsRequestHandler final
    : public ServerOptionsRequestHandler<
          client_server_protocol::UserSelfRegistrationOptionsRequest,
          client_server_protocol::UserSelfRegistrationOptionsResponse,
          &ServerPropertyEngine::userSelfRegistrationOptions>
{
public:
    using ServerOptionsRequestHandler::ServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
