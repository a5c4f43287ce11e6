#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for a test mail through the configured SMTP server; administrators
// only. Answered by SendTestEmailResponse with the outcome.
class SendTestEmailRequest : public Request
{
public:
    SendTestEmailRequest() : Request(NetworkMessageType::SendTestEmailRequest) {}
    SendTestEmailRequest(qint32 requestId, const QString &recipientEmailAddress);

    static SendTestEmailRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString recipientEmailAddress() const { return m_recipientEmailAddress; }

private:
    QString m_recipientEmailAddress;
};

} // namespace client_server_protocol
