/*
 * Holds two independent flags, set at construction and read through accessors, with no setter. The
 * argument conversions are a pair: fromArgs builds a new object from what toArgs of another
 * produced.
 */
#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The two switches of self-registration. Its error never travels: it reads as NoError.
class UserSelfRegistrationRequirementsResponse : public Response
{
public:
    UserSelfRegistrationRequirementsResponse() : Response(NetworkMessageType::UserSelfRegistrationRequirementsResponse) {}
    UserSelfRegistrationRequirementsResponse(qint32 requestId, bool isUserSelfRegistrationEnabled, bool isEmailVerificationRequired);

    static UserSelfRegistrationRequirementsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

private:
    // Both start as false, so a default-constructed response, which is also what a failed fromArgs
    // returns, reads as registration disabled and no verification required.
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};

} // namespace client_server_protocol
