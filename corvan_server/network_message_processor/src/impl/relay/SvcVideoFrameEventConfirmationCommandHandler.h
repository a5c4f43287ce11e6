#pragma once

#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Hands the receiver's confirmation of a scalable frame event to its flow
// control; nothing is sent.
class SvcVideoFrameEventConfirmationCommandHandler
{
public:
    static void handle(const client_server_protocol::SvcVideoFrameEventConfirmationCommand &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);
};

} // namespace network_message_processor_impl
