#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Creates an account for a person without one; the code is the one mailed
// to the address when the server requires a verified address.
class UserSelfRegistrationRequest : public Request
{
public:
    UserSelfRegistrationRequest() : Request(NetworkMessageType::UserSelfRegistrationRequest) {}
    UserSelfRegistrationRequest(qint32 requestId, const QString &userName, const QString &password,
                                const QString &emailAddress, const QString &verificationCode);

    static UserSelfRegistrationRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // The password shows only its length, the code is masked.
    QString toString() const override;

    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    const QString &emailAddress() const { return m_emailAddress; }
    const QString &verificationCode() const { return m_verificationCode; }

private:
    QString m_userName;
    QString m_password;
    QString m_emailAddress;
    QString m_verificationCode;
};

} // namespace client_server_protocol
