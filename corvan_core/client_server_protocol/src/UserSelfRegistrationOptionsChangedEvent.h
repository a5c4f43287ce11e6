#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored options after a change, to administrators.
class UserSelfRegistrationOptionsChangedEvent final
    : public ServerOptionsChangedEvent<UserSelfRegistrationOptionsChangedEvent, UserSelfRegistrationOptionsGroup>
{
public:
    using ServerOptionsChangedEvent::ServerOptionsChangedEvent;

    const UserSelfRegistrationOptions &userSelfRegistrationOptions() const { return options(); }
};

} // namespace client_server_protocol
