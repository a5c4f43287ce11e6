#pragma once

#include "client_server_protocol/TypingStateBroadcast.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Tells the room's members, but the sending session, that its user types;
// the broadcast names the sender whatever the client wrote. A user's state
// in a room goes at most once per RelayThrottle interval, the latest at its
// end.
class TypingStateBroadcastHandler
{
public:
    static void handle(const client_server_protocol::TypingStateBroadcast &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
    // What the user typed last in the room, if held back, goes at once,
    // ahead of the message he sends or edits there: told after it, it would
    // show him typing on once he has sent it.
    static void sendHeld(CorvanServer *server, qint64 senderUserId, qint64 roomId);
};

} // namespace network_message_processor_impl
