#include "ScreenSharingFinisher.h"

#include "CorvanServer.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"

ScreenSharingFinisher::ScreenSharingFinisher(CorvanServer *server)
    : QObject(server)
    , m_server(server)
{
    // Both come while the session is still in the pool; a stop blocks them.
    const UserSessionPool *pool = server->userSessionPool();
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            &ScreenSharingFinisher::finish);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &ScreenSharingFinisher::finish);
}

void ScreenSharingFinisher::finish(UserSession *session)
{
    if (session->screenSharedRoomIds().list().isEmpty())
        return;
    const FlatSet<qint64> roomIds = session->takeScreenSharedRoomIds();
    const TcpConnectionFinder finder(m_server);
    for (qint64 roomId : roomIds.list()) {
        // A phone's session outlives its connection: its grants there end
        // with the sharing, as they do on the command.
        session->remoteControlAccessKeeper()->onScreenSharingFinished(roomId);
        TcpConnectionList connections = finder.connectionsOfRoomUsers(roomId);
        connections.removeAllByUserSessionId(session->userSessionId());
        connections.sendToClient(client_server_protocol::ScreenSharingFinishedEvent(roomId, session->userId()));
    }
}
