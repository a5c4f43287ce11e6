/*
 * Holds the reply to a password reset: the outcome, the account and its new temporary password.
 */
#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The temporary password that the server set.
class ForceUserToChangeItsPasswordResponse : public Response
{
public:
    ForceUserToChangeItsPasswordResponse() : Response(NetworkMessageType::ForceUserToChangeItsPasswordResponse) {}
    // The password is required even along with an error; toArgs() sends it as given, empty or not.
    ForceUserToChangeItsPasswordResponse(qint32 requestId, const ResponseError &error, qint64 userId,
                                         const QString &newTemporaryPassword);

    static ForceUserToChangeItsPasswordResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // Shows the length of the password instead of its text.
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    // Returns the password in clear, so callers must not log it.
    QString newTemporaryPassword() const { return m_newTemporaryPassword; }

private:
    qint64 m_userId = 0;
    QString m_newTemporaryPassword;
};

} // namespace client_server_protocol
