#pragma once

#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Ends the screen sharing of the sender in a room: its remote-control
// grants there are withdrawn and the room's members are told, at most once
// per RelayThrottle interval and user, a repeat at its end.
class NotifyScreenSharingFinishedCommandHandler
{
public:
    static void handle(const client_server_protocol::NotifyScreenSharingFinishedCommand &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
};

} // namespace network_message_processor_impl
