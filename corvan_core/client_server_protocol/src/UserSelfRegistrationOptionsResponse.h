/*
 * Binds the shared options response template to the self-registration group; the base supplies the
 * constructors and holds the options, which the accessor returns by reference.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored self-registration options.
class UserSelfRegistrationOptionsResponse final
    : public ServerOptionsResponse<UserSelfRegistrationOptionsResponse, UserSelfRegistrationOptionsGroup>
{
public:
    using ServerOptionsResponse::ServerOptionsResponse;

    const UserSelfRegistrationOptions &userSelfRegistrationOptions() const { return options(); }
};

} // namespace client_server_protocol
