#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks the server to mail a verification code to the address of a user name
// that is to be registered.
class SendEmailAddressVerificationCodeRequest : public Request
{
public:
    SendEmailAddressVerificationCodeRequest() : Request(NetworkMessageType::SendEmailAddressVerificationCodeRequest) {}
    SendEmailAddressVerificationCodeRequest(qint32 requestId, const QString &userName, const QString &emailAddress);

    static SendEmailAddressVerificationCodeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QString &userName() const { return m_userName; }
    const QString &emailAddress() const { return m_emailAddress; }

private:
    QString m_userName;
    QString m_emailAddress;
};

} // namespace client_server_protocol
