#pragma once

#include "Permission.h"

#include "client_server_protocol/NetworkMessage.h"

class Engine;

namespace network_message_processor_impl {

// Decides whether the requester may have one message carried out: one rule
// per message type a logged-in client may send. Most rules build the
// watcher of the right in question on the stack, read its answer once and
// drop it; a message type without a rule is refused. Built per check;
// main thread only.
class PermissionChecker
{
public:
    PermissionChecker(qint64 requesterUserId, Engine *engine);

    Permission checkPermission(const client_server_protocol::NetworkMessage &message) const;

    // Whether some message of the type can be granted: false for the types
    // without a rule and for those refused outright.
    static bool canGrant(client_server_protocol::NetworkMessageType type);

private:
    const qint64 m_requesterUserId;
    Engine *const m_engine;
};

} // namespace network_message_processor_impl
