#pragma once

#include "SetServerOptionsRequestHandler.h"
#include "client_server_protocol/SetSmtpServerOptionsRequest.h"

namespace network_message_processor_impl {

// Stores the SMTP server options. The password is never read back, so an
// empty one keeps the stored password.
class SetSmtpServerOptionsRequestHandler final
    : public SetServerOptionsRequestHandler<
          client_server_protocol::SetSmtpServerOptionsRequest, client_server_protocol::SetSmtpServerOptionsResponse,
          &ServerPropertyEngine::smtpServerOptions, &ServerPropertyEngine::setSmtpServerOptions>
{
public:
    using SetServerOptionsRequestHandler::SetServerOptionsRequestHandler;

protected:
    SmtpServerOptions recordToStore(const SmtpServerOptions &stored) const override;
};

} // namespace network_message_processor_impl
