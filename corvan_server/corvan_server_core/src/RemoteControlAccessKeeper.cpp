/*
 * Keeps the grants of a session as one user set per room and carries a change through the same
 * steps: alter the map, let updateGrantedUserIds() pass the difference to the registry, then send
 * events. An event carries the room's complete set, and an empty set tells its receiver that his
 * grant is gone. m_grantedUserIds mirrors what the registry has on this keeper, so both change
 * together. No signal is connected here; callers such as the registry report what happened to
 * sessions and members.
 */
#include "RemoteControlAccessKeeper.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RemoteControlGrantRegistry.h"
#include "TcpConnectionFinder.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/RemoteControlEnabledEvent.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The users of first that second lacks; both ascending.
FlatSet<qint64> remoteControlRemovedUsers(const FlatSet<qint64> &first, const FlatSet<qint64> &second)
{
    QList<qint64> removed;
    // Both ranges must be sorted alike. {3, 5, 8} against {5, 9} gives {3, 8}.
    std::set_difference(first.list().cbegin(), first.list().cend(), second.list().cbegin(), second.list().cend(),
                        std::back_inserter(removed));
    return FlatSet<qint64>(removed);
}

} // namespace

RemoteControlAccessKeeper::RemoteControlAccessKeeper(CorvanServer *server, const QByteArray &userSessionId)
    : m_server(server)
    , m_userSessionId(userSessionId)
{
}

RemoteControlAccessKeeper::~RemoteControlAccessKeeper()
{
    // The registry stores plain pointers to keepers, so this one has to be taken out before it is
    // gone. With an empty set it has no entry there.
    if (!m_grantedUserIds.list().isEmpty())
        m_server->remoteControlGrantRegistry()->setGrantedUserIds(this, m_grantedUserIds, FlatSet<qint64>());
}

void RemoteControlAccessKeeper::setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64> &enabledUserIds)
{
    // Members only: the events of a room reach no one outside it, and one
    // client stores no more than its room holds.
    FlatSet<qint64> newSet;
    if (!enabledUserIds.list().isEmpty()) {
        const FlatSet<qint64> members = m_server->engine()->userEngine()->userIdsByRoomId(roomId);
        QList<qint64> kept;
        // Users 2, 4 and 7 enabled in a room of 1, 2 and 7 leave {2, 7}. If nobody is left, the
        // call goes on as a withdrawal.
        std::set_intersection(enabledUserIds.list().cbegin(), enabledUserIds.list().cend(), members.list().cbegin(),
                              members.list().cend(), std::back_inserter(kept));
        newSet = FlatSet<qint64>(kept);
    }
    const qint64 allower = allowerUserId();
    const auto it = m_enabledUserIdsByRoomId.find(roomId);
    if (newSet.list().isEmpty()) {
        if (it == m_enabledUserIdsByRoomId.end())
            return;
        // Copied before the erase, which destroys the entry: these users are the ones to be told.
        const FlatSet<qint64> oldSet = *it;
        m_enabledUserIdsByRoomId.erase(it);
        updateGrantedUserIds();
        sendEventToUsers(oldSet, allower, roomId, FlatSet<qint64>());
        return;
    }
    if (it == m_enabledUserIdsByRoomId.end()) {
        m_enabledUserIdsByRoomId.insert(roomId, newSet);
        updateGrantedUserIds();
        sendEventToUsers(newSet, allower, roomId, newSet);
        return;
    }
    if (*it == newSet)
        return;
    // Taken before the entry is overwritten, as the old set is needed for the difference.
    const FlatSet<qint64> removed = remoteControlRemovedUsers(*it, newSet);
    *it = newSet;
    updateGrantedUserIds();
    // Going from {2, 4} to {4, 7}, users 4 and 7 get the new set, so 4 learns of 7 too, and 2 gets
    // an empty one.
    sendEventToUsers(newSet, allower, roomId, newSet);
    sendEventToUsers(removed, allower, roomId, FlatSet<qint64>());
}

void RemoteControlAccessKeeper::onScreenSharingFinished(qint64 roomId)
{
    const auto it = m_enabledUserIdsByRoomId.find(roomId);
    if (it == m_enabledUserIdsByRoomId.end())
        return;
    const FlatSet<qint64> oldSet = *it;
    m_enabledUserIdsByRoomId.erase(it);
    updateGrantedUserIds();
    sendEventToUsers(oldSet, allowerUserId(), roomId, FlatSet<qint64>());
}

void RemoteControlAccessKeeper::onMemberLeftRoom(qint64 userId, qint64 roomId)
{
    const auto it = m_enabledUserIdsByRoomId.constFind(roomId);
    if (it == m_enabledUserIdsByRoomId.cend())
        return;
    if (userId == allowerUserId()) {
        onScreenSharingFinished(roomId);
        return;
    }
    // The reduced set goes through the full update: when 4 leaves {2, 4}, user 2 gets {2} and user
    // 4 an empty set. If he was the last one, the room's entry goes.
    if (it->contains(userId))
        setRemoteControlEnabled(roomId, remoteControlRemovedUsers(*it, FlatSet<qint64>{userId}));
}

bool RemoteControlAccessKeeper::isRemoteControlEnabled(qint64 userId, qint64 roomId) const
{
    const auto it = m_enabledUserIdsByRoomId.constFind(roomId);
    return it != m_enabledUserIdsByRoomId.cend() && it->contains(userId);
}

void RemoteControlAccessKeeper::revokeAll()
{
    if (m_enabledUserIdsByRoomId.isEmpty())
        return;
    const qint64 allower = allowerUserId();
    // The map is emptied first, so updateGrantedUserIds() finds no users and takes the keeper out
    // of the registry; the old grants live on in the local map for the events.
    const QMap<qint64, FlatSet<qint64>> grants = std::exchange(m_enabledUserIdsByRoomId, {});
    updateGrantedUserIds();
    for (auto it = grants.cbegin(); it != grants.cend(); ++it)
        sendEventToUsers(it.value(), allower, it.key(), FlatSet<qint64>());
}

void RemoteControlAccessKeeper::sendGrantsToUserSession(const QByteArray &userSessionId)
{
    if (m_enabledUserIdsByRoomId.isEmpty() || userSessionId == m_userSessionId)
        return;
    const UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(userSessionId);
    // The registry queues this call, and the session may have ended since.
    if (!session)
        return;
    const qint64 allower = allowerUserId();
    const qint64 userId = session->userId();
    // All the user's connections, not just those of the new session: his other devices get the set
    // again.
    const TcpConnectionList connections = TcpConnectionFinder(m_server).connectionsOfUser(userId);
    // A grant names the room's members: it is told again only to a user who
    // is still one of them, as it was told to members alone when made.
    UserToRoomRelationEngine *relations = m_server->engine()->userToRoomRelationEngine();
    for (auto it = m_enabledUserIdsByRoomId.cbegin(); it != m_enabledUserIdsByRoomId.cend(); ++it) {
        if (it.value().contains(userId)
            && !relations->findUserToRoomRelationByUserIdAndRoomId(userId, it.key()).isNull())
            sendEvent(connections, allower, it.key(), it.value());
    }
}

qint64 RemoteControlAccessKeeper::allowerUserId() const
{
    const UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(m_userSessionId);
    return session ? session->userId() : -1;
}

void RemoteControlAccessKeeper::sendEvent(const TcpConnectionList &connections, qint64 allowerUserId, qint64 roomId,
                                          const FlatSet<qint64> &enabledUserIds) const
{
    if (!connections.isEmpty())
        connections.sendToClient(client_server_protocol::RemoteControlEnabledEvent(allowerUserId, roomId, enabledUserIds));
}

void RemoteControlAccessKeeper::sendEventToUsers(const FlatSet<qint64> &userIds, qint64 allowerUserId, qint64 roomId,
                                                 const FlatSet<qint64> &enabledUserIds) const
{
    if (!userIds.list().isEmpty())
        sendEvent(TcpConnectionFinder(m_server).connectionsOfUsers(userIds), allowerUserId, roomId, enabledUserIds);
}

void RemoteControlAccessKeeper::updateGrantedUserIds()
{
    // Rooms count together: with user 4 granted in rooms 5 and 6, the loss of room 6 alone leaves
    // him in the union, and the registry keeps him.
    QList<qint64> all;
    for (const FlatSet<qint64> &userIds : std::as_const(m_enabledUserIdsByRoomId))
        all.append(userIds.list());
    FlatSet<qint64> granted(all);
    if (granted == m_grantedUserIds)
        return;
    // The old set goes along, since the registry works on the difference; it is overwritten after
    // the call.
    m_server->remoteControlGrantRegistry()->setGrantedUserIds(this, m_grantedUserIds, granted);
    m_grantedUserIds = std::move(granted);
}
