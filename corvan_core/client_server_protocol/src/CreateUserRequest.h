#pragma once

#include "client_server_protocol/Request.h"

#include "UserProperties.h"

namespace client_server_protocol {

// Creates an account; the password travels in plain text.
class CreateUserRequest : public Request
{
public:
    CreateUserRequest() : Request(NetworkMessageType::CreateUserRequest) {}
    CreateUserRequest(qint32 requestId, const QString &userName, const QString &password,
                      const UserProperties &userProperties);

    // The properties are read unchecked: missing, mistyped, empty or
    // unreadable they give the default record.
    static CreateUserRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    UserProperties userProperties() const { return m_userProperties; }

private:
    QString m_userName;
    QString m_password;
    UserProperties m_userProperties;
};

} // namespace client_server_protocol
