/*
 * Relays typing states through RelayThrottle, one entry per user and room. sendHeld releases a
 * waiting state under the same key.
 */
#include "TypingStateBroadcastHandler.h"

#include "CorvanServer.h"
#include "RelayThrottle.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void TypingStateBroadcastHandler::handle(const TypingStateBroadcast &message, CorvanServer *server, UserSession *session,
                                         TcpConnection *)
{
    const TypingStateBroadcast relayed = message.withUserId(session->userId());
    // Copied, as the session may have ended when a held state goes.
    const QByteArray userSessionId = session->userSessionId();
    const auto send = [server, relayed, userSessionId] {
        TcpConnectionList connections = TcpConnectionFinder(server).connectionsOfRoomUsers(relayed.roomId());
        // Removes every connection of the typing session, while the user's other sessions still
        // hear of it.
        connections.removeAllByUserSessionId(userSessionId);
        connections.sendToClient(relayed);
    };
    RelayThrottle::instance(server)->relay(message.type(), session->userId(), message.roomId(), send);
}

void TypingStateBroadcastHandler::sendHeld(CorvanServer *server, qint64 senderUserId, qint64 roomId)
{
    // Does nothing when no state is waiting.
    RelayThrottle::instance(server)->sendHeld(NetworkMessageType::TypingStateBroadcast, senderUserId, roomId);
}

} // namespace network_message_processor_impl
