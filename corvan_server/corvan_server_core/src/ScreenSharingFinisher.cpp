#include "ScreenSharingFinisher.h"

#include "CorvanServer.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"

#include <algorithm>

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
    const QList<UserSession *> userSessions = m_server->userSessionPool()->userSessionsByUserId(session->userId());
    const TcpConnectionFinder finder(m_server);
    for (qint64 roomId : roomIds.list()) {
        // A phone's session outlives its connection: its grants there end
        // with the sharing, as they do on the command.
        session->remoteControlAccessKeeper()->onScreenSharingFinished(roomId);
        // The event names the user alone: it would end what another of his
        // devices shares there now.
        const bool isSharedElsewhere =
            std::any_of(userSessions.begin(), userSessions.end(), [session, roomId](const UserSession *other) {
                return other != session && other->screenSharedRoomIds().contains(roomId);
            });
        if (isSharedElsewhere)
            continue;
        TcpConnectionList connections = finder.connectionsOfRoomUsers(roomId);
        connections.removeAllByUserSessionId(session->userSessionId());
        connections.sendToClient(client_server_protocol::ScreenSharingFinishedEvent(roomId, session->userId()));
    }
}
