/*
 * Turns the stored SMTP options into a client configuration, choosing the constructor by the SMTPS
 * flag.
 */
#include "SmtpServerOptionsConfig.h"

#include "SmtpServerOptions.h"

namespace network_message_processor_impl {

SmtpClientConfig SmtpServerOptionsConfig::fromOptions(const SmtpServerOptions &options)
{
    // Host, port and credentials are the same in both branches; only this one names the protocol
    // explicitly.
    if (options.useSmtpsProtocol()) {
        return SmtpClientConfig(SmtpClientConfig::Smtps, options.smtpServerHost(), options.smtpServerPort(),
                                options.userName(), options.password(), false);
    }
    return SmtpClientConfig(options.smtpServerHost(), options.smtpServerPort(), options.userName(),
                            options.password());
}

} // namespace network_message_processor_impl
