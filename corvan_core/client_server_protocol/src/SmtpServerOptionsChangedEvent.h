#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored options after a change, to administrators.
class SmtpServerOptionsChangedEvent final
    : public ServerOptionsChangedEvent<SmtpServerOptionsChangedEvent, SmtpServerOptionsGroup>
{
public:
    using ServerOptionsChangedEvent::ServerOptionsChangedEvent;

    const SmtpServerOptions &smtpServerOptions() const { return options(); }
};

} // namespace client_server_protocol
