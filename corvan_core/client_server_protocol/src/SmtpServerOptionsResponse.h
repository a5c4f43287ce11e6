#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored SMTP server options; the server sends the password empty.
class SmtpServerOptionsResponse final
    : public ServerOptionsResponse<SmtpServerOptionsResponse, SmtpServerOptionsGroup>
{
public:
    using ServerOptionsResponse::ServerOptionsResponse;

    const SmtpServerOptions &smtpServerOptions() const { return options(); }
};

} // namespace client_server_protocol
