#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks whether a mailed verification code is the one pending for this user
// name and address.
class CheckEmailAddressVerificationCodeRequest : public Request
{
public:
    CheckEmailAddressVerificationCodeRequest() : Request(NetworkMessageType::CheckEmailAddressVerificationCodeRequest) {}
    CheckEmailAddressVerificationCodeRequest(qint32 requestId, const QString &userName, const QString &emailAddress,
                                             const QString &verificationCode);

    static CheckEmailAddressVerificationCodeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // The code is masked.
    QString toString() const override;

    const QString &userName() const { return m_userName; }
    const QString &emailAddress() const { return m_emailAddress; }
    const QString &verificationCode() const { return m_verificationCode; }

private:
    QString m_userName;
    QString m_emailAddress;
    QString m_verificationCode;
};

} // namespace client_server_protocol
