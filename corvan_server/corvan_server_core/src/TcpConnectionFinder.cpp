/*
 * Turns a session id, users or a room into the connections to write to. Room and relation lookups
 * first become a list of user ids, which connectionsOfUsers() resolves to sessions. Every path
 * ends in appendConnectionOf(), which adds at most one connection per session and leaves out
 * sessions that must not be reached. Nothing is cached here, so a result is a snapshot that may be
 * outdated once sessions or connections change.
 */
#include "TcpConnectionFinder.h"

#include "AdminUserIdsCache.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

#include <algorithm>
#include <iterator>

TcpConnectionList TcpConnectionFinder::connectionsOfUserSession(const QByteArray &userSessionId) const
{
    TcpConnectionList connections;
    // An unknown id needs no check here: appendConnectionOf() accepts null and leaves the list
    // empty.
    appendConnectionOf(m_server->userSessionPool()->userSessionByUserSessionId(userSessionId), &connections);
    return connections;
}

TcpConnectionList TcpConnectionFinder::connectionsOfAllUserSessions() const
{
    TcpConnectionList connections;
    for (const UserSession *session : m_server->userSessionPool()->allUserSessions())
        appendConnectionOf(session, &connections);
    return connections;
}

TcpConnectionList TcpConnectionFinder::connectionsOfUser(qint64 userId) const
{
    TcpConnectionList connections;
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId))
        appendConnectionOf(session, &connections);
    return connections;
}

TcpConnectionList TcpConnectionFinder::connectionsOfUsers(const QList<qint64> &userIds) const
{
    TcpConnectionList connections;
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserIds(userIds))
        appendConnectionOf(session, &connections);
    return connections;
}

TcpConnectionList TcpConnectionFinder::connectionsOfRoomUsers(qint64 roomId) const
{
    return connectionsOfUsers(m_server->engine()->userEngine()->userIdsByRoomId(roomId));
}

TcpConnectionList TcpConnectionFinder::connectionsOfRelatedUsers(qint64 userId) const
{
    return connectionsOfUsers(m_server->engine()->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId));
}

TcpConnectionList TcpConnectionFinder::connectionsOfAdminsAndRelatedUsers(qint64 userId) const
{
    return connectionsOfUsers(adminAndRelatedUserIds(userId));
}

QList<qint64> TcpConnectionFinder::adminAndRelatedUserIds(qint64 userId) const
{
    // Both sets are held in locals because the merge needs the begin and end of one and the same
    // list.
    const FlatSet<qint64> adminUserIds = m_server->adminUserIdsCache()->adminUserIds();
    const FlatSet<qint64> relatedUserIds =
        m_server->engine()->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId);
    // Both are sorted: their union is a merge.
    QList<qint64> userIds;
    userIds.reserve(adminUserIds.list().size() + relatedUserIds.list().size());
    std::set_union(adminUserIds.list().cbegin(), adminUserIds.list().cend(), relatedUserIds.list().cbegin(),
                   relatedUserIds.list().cend(), std::back_inserter(userIds));
    // The user himself too, in no room as well: his other devices show him.
    const auto own = std::lower_bound(userIds.begin(), userIds.end(), userId);
    // Inserting at the lower bound keeps the list ascending and free of duplicates: administrators
    // 1 and 5 with related users 5 and 9 merge to 1, 5, 9, and user 7 makes it 1, 5, 7, 9. The end
    // test must come first, as the end iterator cannot be read.
    if (own == userIds.end() || *own != userId)
        userIds.insert(own, userId);
    return userIds;
}

void TcpConnectionFinder::appendConnectionOf(const UserSession *session, TcpConnectionList *connections) const
{
    // An ending session's requests are refused already: it hears nothing
    // more either, as the change that ends it is how its user shuts it out.
    if (!session || session->isEnding())
        return;
    const TcpConnectionList bound =
        m_server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId());
    // A session may have several connections or none. Taking the first relies on the pool listing
    // the most recently bound one at the front.
    if (!bound.isEmpty())
        connections->append(bound.first());
}
