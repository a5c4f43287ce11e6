#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the stored SMTP server options; administrators only.
class SmtpServerOptionsRequest final
    : public IdOnlyRequest<SmtpServerOptionsRequest, NetworkMessageType::SmtpServerOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
