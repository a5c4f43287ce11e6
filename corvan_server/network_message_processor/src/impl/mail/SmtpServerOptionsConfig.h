#pragma once

#include "SmtpClientConfig.h"

class SmtpServerOptions;

namespace network_message_processor_impl {

// How the server's own mails (verification codes, the test mail) reach the
// administrators' SMTP server.
class SmtpServerOptionsConfig
{
public:
    // SMTPS (TLS from the first byte) when the options ask for it, else
    // plain SMTP that must be upgraded by STARTTLS before authenticating.
    // An unencrypted session is never allowed: the password would go out
    // in clear.
    static SmtpClientConfig fromOptions(const SmtpServerOptions &options);
};

} // namespace network_message_processor_impl
