#pragma once

#include "SetServerOptionsRequestHandler.h"
#include "client_server_protocol/SetUserSelfRegistrationOptionsRequest.h"

namespace network_message_processor_impl {

// Stores whether people may register themselves, and with a mailed code.
class SetUserSelfRegistrationOptionsRequestHandler final
    : public SetServerOptionsRequestHandler<
          client_server_protocol::SetUserSelfRegistrationOptionsRequest,
          client_server_protocol::SetUserSelfRegistrationOptionsResponse,
          &ServerPropertyEngine::userSelfRegistrationOptions, &ServerPropertyEngine::setUserSelfRegistrationOptions>
{
public:
    using SetServerOptionsRequestHandler::SetServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
