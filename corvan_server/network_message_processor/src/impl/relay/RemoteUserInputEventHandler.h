#pragma once

#include "client_server_protocol/RemoteUserInputEvent.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Passes the sender's input to the sessions of the controlled user that
// granted him control in the room; input in another user's name is
// refused.
class RemoteUserInputEventHandler
{
public:
    static void handle(const client_server_protocol::RemoteUserInputEvent &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
};

} // namespace network_message_processor_impl
