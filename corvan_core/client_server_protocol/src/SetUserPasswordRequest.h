/*
 * Declares the request that changes an account's password. It keeps both passwords as ordinary
 * strings for as long as the object lives, and the getters hand them out unmasked; only toString
 * withholds them.
 */
#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Changes an account's password; both passwords travel in plain text.
class SetUserPasswordRequest : public Request
{
public:
    SetUserPasswordRequest() : Request(NetworkMessageType::SetUserPasswordRequest) {}
    SetUserPasswordRequest(qint32 requestId, qint64 userId, const QString &currentPassword, const QString &newPassword);

    static SetUserPasswordRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    QString currentPassword() const { return m_currentPassword; }
    QString newPassword() const { return m_newPassword; }

private:
    qint64 m_userId = 0;
    QString m_currentPassword;
    QString m_newPassword;
};

} // namespace client_server_protocol
