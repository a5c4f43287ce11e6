#pragma once

#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Tells the attachment's room, the sender's own connections included, how
// far the sender's client hashed the file: once per RelayThrottle interval
// and attachment, the latest at its end.
class AttachmentChecksumCalculationProgressBroadcastHandler
{
public:
    static void handle(const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
    // What the user's client told last of its hashing of the attachment, if
    // held back, goes at once, ahead of his change of the attachment's state
    // or checksum: told after it, the progress would show hashing going on.
    static void sendHeld(CorvanServer *server, qint64 senderUserId, qint64 attachmentId);
};

} // namespace network_message_processor_impl
