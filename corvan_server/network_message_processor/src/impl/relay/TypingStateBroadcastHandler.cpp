#include "TypingStateBroadcastHandler.h"

#include "TcpConnectionFinder.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void TypingStateBroadcastHandler::handle(const TypingStateBroadcast &message, CorvanServer *server, UserSession *session,
                                         TcpConnection *)
{
    TcpConnectionList connections = TcpConnectionFinder(server).connectionsOfRoomUsers(message.roomId());
    connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClient(message.withUserId(session->userId()));
}

} // namespace network_message_processor_impl
