/*
 * Binds the shared set-options request template to the self-registration options and pairs it with
 * an error-only response, so the class bodies hold just inherited constructors and one accessor.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// Replaces the self-registration options; administrators only.
class SetUserSelfRegistrationOptionsRequest final
    : public SetServerOptionsRequest<SetUserSelfRegistrationOptionsRequest, UserSelfRegistrationOptionsGroup>
{
public:
    using SetServerOptionsRequest::SetServerOptionsRequest;

    const UserSelfRegistrationOptions &userSelfRegistrationOptions() const { return options(); }
};

// Hands itself to the base template, which ties it to its message type.
class SetUserSelfRegistrationOptionsResponse final
    : public ErrorOnlyResponse<SetUserSelfRegistrationOptionsResponse, NetworkMessageType::SetUserSelfRegistrationOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
