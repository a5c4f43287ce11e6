/*
 * Checks that the snapshot is the sender's own, takes his turn from the limiter and only then
 * works out who receives it.
 */
#include "CameraSnapshotBroadcastHandler.h"

#include "CameraSnapshotLimiter.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnection.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/ServerErrorEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void CameraSnapshotBroadcastHandler::handle(const CameraSnapshotBroadcast &message, CorvanServer *server,
                                            UserSession *session, TcpConnection *connection)
{
    // Comes before the limiter, so a snapshot refused here does not use up the sender's interval.
    if (session->userId() != message.userId()) {
        connection->sendToClient(ServerErrorEvent(QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    // The client gets no answer when its snapshot comes too early.
    if (!CameraSnapshotLimiter::instance(server)->take(session->userId()))
        return;
    // A set: somebody who shares several rooms with the sender is listed once.
    const FlatSet<qint64> userIds =
        server->engine()->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(message.userId());
    TcpConnectionFinder(server).connectionsOfUsers(userIds).sendToClient(message);
}

} // namespace network_message_processor_impl
