/*
 * Settles which SMTP password goes into the record before the base handler stores it.
 */
#include "SetSmtpServerOptionsRequestHandler.h"

namespace network_message_processor_impl {

SmtpServerOptions SetSmtpServerOptionsRequestHandler::recordToStore(const SmtpServerOptions &stored) const
{
    const SmtpServerOptions &requested = m_request.smtpServerOptions();
    // With no stored password there is nothing to keep, so the request is taken whole. An empty
    // password therefore cannot clear a stored one.
    if (!requested.password().isEmpty() || stored.password().isEmpty())
        return requested;
    return SmtpServerOptions(requested.smtpServerHost(), requested.smtpServerPort(), requested.userName(),
                             stored.password(), requested.senderEmail(), requested.senderDisplayName(),
                             requested.useSmtpsProtocol(), requested.isUnencryptedSmtpConnectionAllowed());
}

} // namespace network_message_processor_impl
