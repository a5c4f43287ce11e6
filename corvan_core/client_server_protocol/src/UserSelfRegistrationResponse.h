/*
 * Pairs a request id with one outcome, fixed at construction. A refusal such as InvalidPassword is
 * reported through that outcome, not through the base class's error.
 */
#pragma once

#include "client_server_protocol/Response.h"
#include "client_server_protocol/UserSelfRegistrationError.h"

namespace client_server_protocol {

// The outcome of a self-registration. Its error never travels: it reads as
// NoError.
class UserSelfRegistrationResponse : public Response
{
public:
    UserSelfRegistrationResponse() : Response(NetworkMessageType::UserSelfRegistrationResponse) {}
    UserSelfRegistrationResponse(qint32 requestId, UserSelfRegistrationError userSelfRegistrationError);

    static UserSelfRegistrationResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    UserSelfRegistrationError userSelfRegistrationError() const { return m_userSelfRegistrationError; }

private:
    // NoError is also what a default-constructed response holds, including the one fromArgs
    // returns for unreadable arguments, so the value alone does not tell that case from a success.
    UserSelfRegistrationError m_userSelfRegistrationError = UserSelfRegistrationError::NoError;
};

} // namespace client_server_protocol
