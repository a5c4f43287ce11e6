#pragma once

#include "client_server_protocol/Request.h"

#include "ClientType.h"

namespace client_server_protocol {

// A user's credentials and the client's device description. The
// password travels in plain text and never appears in a debug text.
class LoginRequest : public Request
{
public:
    LoginRequest() : Request(NetworkMessageType::LoginRequest) {}
    LoginRequest(qint32 requestId, const QString &userName, const QString &password, ClientType clientType,
                 const QString &clientDeviceToken, bool isClientSignedByProductionCertificate);

    // Client type and device token are read only when both are there
    // (else Unknown and empty); the signature flag, after them, defaults
    // to true.
    static LoginRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    ClientType clientType() const { return m_clientType; }
    QString clientDeviceToken() const { return m_clientDeviceToken; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }

private:
    QString m_userName;
    QString m_password;
    ClientType m_clientType = ClientType::Unknown;
    QString m_clientDeviceToken;
    bool m_isClientSignedByProductionCertificate = false;
};

} // namespace client_server_protocol
