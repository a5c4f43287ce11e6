#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {
class Response;
class ResponseError;
} // namespace client_server_protocol

namespace client_server_protocol_impl {

using client_server_protocol::NetworkMessage;

// What the factory, clone and createErrorResponse do with one message
// class. Declared here for the dispatch table, which sees the classes only
// as names; defined in MessageCodec.h and instantiated by
// CORVAN_MESSAGE_CLASS in each class's own source file.
template<typename Message>
struct MessageClass
{
    // The decoded message on the heap; nullptr, logged, when it is null.
    static NetworkMessage *decode(const ArgList &args);
    static NetworkMessage *clone(const NetworkMessage &message);
    static NetworkMessage *createNull();
    // The class's error constructor; nullptr for a class without one.
    static client_server_protocol::Response *errorReply(qint32 requestId,
                                                        const client_server_protocol::ResponseError &error);
};

} // namespace client_server_protocol_impl
