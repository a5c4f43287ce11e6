#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

class CorvanServer;
class RequestHandler;

namespace network_message_processor_impl {

// The handler of a request that may come before login, initialised with
// user id -1 and no session; null for every other type. The caller owns it
// until startAndDeleteLater.
RequestHandler *createStatelessRequestHandler(const client_server_protocol::NetworkMessage &message,
                                              CorvanServer *server, const QByteArray &connectionId);

// The handler of a request of a logged-in session; null for the types
// served before login and for those without a handler.
RequestHandler *createRequestHandler(const client_server_protocol::NetworkMessage &message, qint64 userId,
                                     const QByteArray &userSessionId, CorvanServer *server,
                                     const QByteArray &connectionId);

// When a message type is served by a handler, from the one table.
enum class HandlerAvailability { None, BeforeLogin, AfterLogin };
HandlerAvailability handlerAvailability(client_server_protocol::NetworkMessageType type);

} // namespace network_message_processor_impl
