#pragma once

#include "client_server_protocol/CameraSnapshotBroadcast.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Passes the sender's own camera snapshot to the users who share a room
// with him, one per CameraSnapshotLimiter interval; a snapshot named for
// another user is refused.
class CameraSnapshotBroadcastHandler
{
public:
    static void handle(const client_server_protocol::CameraSnapshotBroadcast &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
};

} // namespace network_message_processor_impl
