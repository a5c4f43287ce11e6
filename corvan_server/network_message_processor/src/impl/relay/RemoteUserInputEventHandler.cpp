/*
 * Checks that the input is in the sender's own name, then gathers the connections of those
 * sessions of the controlled user that grant him control in this room, and sends to them together.
 */
#include "RemoteUserInputEventHandler.h"

#include "CorvanServer.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnection.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/ServerErrorEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void RemoteUserInputEventHandler::handle(const RemoteUserInputEvent &message, CorvanServer *server, UserSession *session,
                                         TcpConnection *connection)
{
    if (session->userId() != message.masterUserId()) {
        connection->sendToClient(ServerErrorEvent(QStringLiteral("session->userId() != event.masterUserId()")));
        return;
    }
    const TcpConnectionFinder finder(server);
    TcpConnectionList connections;
    // Grants are kept per session: of two sessions of the same user, only the one that gave
    // control receives the input.
    for (const UserSession *slaveSession : server->userSessionPool()->userSessionsByUserId(message.slaveUserId())) {
        if (slaveSession->remoteControlAccessKeeper()->isRemoteControlEnabled(message.masterUserId(), message.roomId()))
            connections += finder.connectionsOfUserSession(slaveSession->userSessionId());
    }
    // Without a grant the list is empty, and the sender gets no error.
    connections.sendToClient(message);
}

} // namespace network_message_processor_impl
