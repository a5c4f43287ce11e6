/*
 * Declares a request that pairs a request id with one user name and can be built by callers or
 * decoded from arguments.
 */
#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks, before self-registration, whether a user name is free.
class IsUserNameAvailableRequest : public Request
{
public:
    IsUserNameAvailableRequest() : Request(NetworkMessageType::IsUserNameAvailableRequest) {}
    IsUserNameAvailableRequest(qint32 requestId, const QString &userName);

    static IsUserNameAvailableRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // The reference is valid only as long as this request lives.
    const QString &userName() const { return m_userName; }

private:
    QString m_userName;
};

} // namespace client_server_protocol
