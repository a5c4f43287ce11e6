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
};

} // namespace network_message_processor_impl
