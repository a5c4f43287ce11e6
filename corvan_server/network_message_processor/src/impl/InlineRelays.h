#pragma once

#include "client_server_protocol/NetworkMessage.h"

class CorvanServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// The broadcasts and commands of a logged-in session that get no handler
// object: each is handled on the spot, after the permission check, and
// answers nothing but a refusal. False for every other type.
bool relayInline(const client_server_protocol::NetworkMessage &message, CorvanServer *server, UserSession *session,
                 TcpConnection *connection);
bool isRelayedInline(client_server_protocol::NetworkMessageType type);

} // namespace network_message_processor_impl
