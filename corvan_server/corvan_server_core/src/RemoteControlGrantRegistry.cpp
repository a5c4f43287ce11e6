/*
 * Maps a granted user to the keepers that grant him, so that a signal about a session or a
 * membership reaches them by lookup. Entries change solely in setGrantedUserIds(), which keepers
 * call with their old and new sets. The signal handlers leave the map alone and call keepers,
 * which may report back through that method while the handler is still running.
 */
#include "RemoteControlGrantRegistry.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationDeletedEngineEvent.h"

#include <QMetaObject>

RemoteControlGrantRegistry::RemoteControlGrantRegistry(CorvanServer *server)
    : QObject(server)
    , m_server(server)
{
    connect(server->userSessionPool(), &UserSessionPool::userSessionCreated, this,
            &RemoteControlGrantRegistry::onUserSessionCreated);
    connect(server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &RemoteControlGrantRegistry::onUserSessionIsAboutToBeDestroyed);
    connect(server->engine(), &Engine::engineEvent, this, &RemoteControlGrantRegistry::onEngineEvent);
}

void RemoteControlGrantRegistry::setGrantedUserIds(RemoteControlAccessKeeper *keeper, const FlatSet<qint64> &before,
                                                   const FlatSet<qint64> &after)
{
    // The set before must be what the keeper reported last. From {2, 4} to {4, 7} it leaves the
    // list of user 2, joins that of 7 and stays once in that of 4.
    for (qint64 userId : before.list()) {
        if (after.contains(userId))
            continue;
        const auto it = m_keepersByGrantedUserId.find(userId);
        if (it == m_keepersByGrantedUserId.end())
            continue;
        it->removeOne(keeper);
        // No empty list stays behind, since grantedUserCount() takes the size of the map.
        if (it->isEmpty())
            m_keepersByGrantedUserId.erase(it);
    }
    for (qint64 userId : after.list()) {
        if (!before.contains(userId))
            m_keepersByGrantedUserId[userId].append(keeper);
    }
}

void RemoteControlGrantRegistry::onUserSessionCreated(UserSession *session)
{
    const auto it = m_keepersByGrantedUserId.constFind(session->userId());
    if (it == m_keepersByGrantedUserId.cend())
        return;
    // On a later turn, once the new session is set up; the call goes with
    // its keeper if that is deleted first.
    const QByteArray userSessionId = session->userSessionId();
    for (RemoteControlAccessKeeper *keeper : *it) {
        // The lambda holds the id, not the session, which may be gone when the call runs. Queueing
        // also keeps the list unchanged during the loop.
        QMetaObject::invokeMethod(
            keeper, [keeper, userSessionId] { keeper->sendGrantsToUserSession(userSessionId); }, Qt::QueuedConnection);
    }
}

void RemoteControlGrantRegistry::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // The session is still in the pool, so the events name its user.
    RemoteControlAccessKeeper *keeper = session->remoteControlAccessKeeper();
    // The users have to be told here: the keeper's destructor sends no events.
    if (keeper && !keeper->grantedUserIds().list().isEmpty())
        keeper->revokeAll();
}

void RemoteControlGrantRegistry::onEngineEvent(const EngineEvent &event)
{
    if (event.type().value() != EngineEventType::UserToRoomRelationDeleted)
        return;
    const auto &deleted = static_cast<const UserToRoomRelationDeletedEngineEvent &>(event);
    // The keepers of his own sessions and those that grant him: each call
    // changes the registry, so the list is taken first.
    QList<RemoteControlAccessKeeper *> keepers = m_keepersByGrantedUserId.value(deleted.userId());
    for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(deleted.userId())) {
        RemoteControlAccessKeeper *keeper = session->remoteControlAccessKeeper();
        // A keeper that grants its own user is in the list already and is not added twice.
        if (keeper && !keepers.contains(keeper))
            keepers.append(keeper);
    }
    // The registry does not know rooms: a keeper that grants the user elsewhere is called too, and
    // returns without a change.
    for (RemoteControlAccessKeeper *keeper : std::as_const(keepers))
        keeper->onMemberLeftRoom(deleted.userId(), deleted.roomId());
}
