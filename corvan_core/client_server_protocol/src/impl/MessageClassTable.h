#pragma once

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/Response.h"

#include <QList>

namespace client_server_protocol_impl {

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::Response;
using client_server_protocol::ResponseError;

// Dispatch by type value over the classes marked Present in
// NetworkMessageTypeList.h.
class MessageClassTable
{
public:
    // Every type whose class exists, ascending.
    static QList<NetworkMessageType> builtTypes();

    // nullptr (logged) for a type without a class or arguments the class
    // refuses.
    static NetworkMessage *decode(NetworkMessageType type, const ArgList &args);
    // nullptr, logged, for a type without a class.
    static NetworkMessage *clone(const NetworkMessage &message);
    // nullptr, not logged, for a request type without an error reply.
    static Response *errorReply(NetworkMessageType requestType, qint32 requestId, const ResponseError &error);
    // The class's null object; nullptr for a type without a class.
    static NetworkMessage *createNull(NetworkMessageType type);
};

} // namespace client_server_protocol_impl
