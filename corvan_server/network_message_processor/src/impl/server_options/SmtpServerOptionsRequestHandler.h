#pragma once

#include "ServerOptionsRequestHandler.h"
#include "client_server_protocol/SmtpServerOptionsRequest.h"
#include "client_server_protocol/SmtpServerOptionsResponse.h"

namespace network_message_processor_impl {

// Answers the SMTP server options, the password left empty.
class SmtpServerOptionsRequestHandler final
    : public ServerOptionsRequestHandler<
          client_server_protocol::SmtpServerOptionsRequest, client_server_protocol::SmtpServerOptionsResponse,
          &ServerPropertyEngine::smtpServerOptions>
{
public:
    using ServerOptionsRequestHandler::ServerOptionsRequestHandler;
};

} // namespace network_message_processor_impl
