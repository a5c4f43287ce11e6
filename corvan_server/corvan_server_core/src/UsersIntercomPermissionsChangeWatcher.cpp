/*
 * Re-checks the intercom summaries held by sessions whenever an engine event may have cost their
 * users intercom rights. The event slot picks the sessions concerned, by user, by room or all of
 * them, and hands them on as one list. For each session still alive, the current summary is
 * filtered against the engine, and the result is set back only if it differs. The choice of
 * sessions may thus be too wide without harm, but a session left out keeps a summary nobody
 * corrects here.
 */
#include "UsersIntercomPermissionsChangeWatcher.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RestrictUserIntercomSummaryToPermittedRooms.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <QPointer>

#include <array>

namespace {
// An array lets two permission sets be compared with a single !=. The comparison sees just what is
// listed here: an intercom permission added elsewhere must be added here too, or a change of it
// passes unnoticed.
std::array<PermissionState, 5> intercomStatesOf(const RoomPermissions &permissions)
{
    return {permissions.canUseIntercom(), permissions.canIntercomListen(), permissions.canIntercomTalk(),
            permissions.canIntercomWatchVideo(), permissions.canIntercomStreamVideo()};
}

// Both halves matter: an administrator whose status leaves Active turns this from true to false
// although isAdmin() stays true.
bool isIntercomActiveAdmin(const User &user)
{
    return user.isAdmin() && user.status() == UserStatus::Active;
}
} // namespace

UsersIntercomPermissionsChangeWatcher::UsersIntercomPermissionsChangeWatcher(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    connect(m_server->engine(), &Engine::engineEvent, this, &UsersIntercomPermissionsChangeWatcher::onEngineEvent);
}

void UsersIntercomPermissionsChangeWatcher::onEngineEvent(const EngineEvent &event)
{
    const UserSessionPool *pool = m_server->userSessionPool();
    // The casts below are unchecked, so each case must cast to the event class its type value
    // belongs to.
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreated:
        restrictUserIntercomSummaries(
            pool->userSessionsByUserId(static_cast<const UserToRoomRelationCreatedEngineEvent &>(event).userId()));
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        restrictUserIntercomSummaries(
            pool->userSessionsByUserId(static_cast<const UserToRoomRelationUpdatedEngineEvent &>(event).userId()));
        break;
    // A user who left the room, or a room that went or changed its
    // permissions, may take rights along.
    case EngineEventType::UserToRoomRelationDeleted:
        restrictUserIntercomSummaries(
            pool->userSessionsByUserId(static_cast<const UserToRoomRelationDeletedEngineEvent &>(event).userId()));
        break;
    // The role opens every room of its holder, so losing it may close some.
    case EngineEventType::UserUpdated: {
        const auto &updated = static_cast<const UserUpdatedEngineEvent &>(event);
        // Only the step from true to false counts. A renamed administrator is true before and
        // after, and a newly appointed one goes from false to true, which takes nothing away.
        if (isIntercomActiveAdmin(updated.oldUser()) && !isIntercomActiveAdmin(updated.user()))
            restrictUserIntercomSummaries(pool->userSessionsByUserId(updated.user().userId()));
        break;
    }
    case EngineEventType::RoomUpdated:
        restrictUserIntercomSummaries(
            pool->userSessionsByRoomIds({static_cast<const RoomUpdatedEngineEvent &>(event).roomId()}));
        break;
    case EngineEventType::RoomDeleted:
        // The event brings the users along, so the sessions are found without asking for the
        // members of a room that was deleted.
        restrictUserIntercomSummaries(
            pool->userSessionsByUserIds(static_cast<const RoomDeletedEngineEvent &>(event).usersToNotify().list()));
        break;
    case EngineEventType::ServerPropertyChanged: {
        const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
        const ServerProperty &now = changed.serverProperty();
        const ServerProperty &before = changed.oldServerProperty();
        // Other server properties leave both sets equal and spare the walk over all sessions. One
        // state that differs in one set is enough, say canIntercomTalk() for private rooms alone.
        if (intercomStatesOf(now.toBasicPublicRoomPermissions())
                != intercomStatesOf(before.toBasicPublicRoomPermissions())
            || intercomStatesOf(now.toBasicPrivateRoomPermissions())
                   != intercomStatesOf(before.toBasicPrivateRoomPermissions()))
            restrictUserIntercomSummaries(pool->allUserSessions());
        break;
    }
    default:
        break;
    }
}

void UsersIntercomPermissionsChangeWatcher::restrictUserIntercomSummary(UserSession *session)
{
    // The filtered summary is a separate value, so it can be compared with the session's own
    // before anything is set; setting an equal one would be pointless work for each event.
    const UserIntercomSummary restricted =
        restrictUserIntercomSummaryToPermittedRooms(m_server->engine(), session->userIntercomSummary());
    if (restricted != session->userIntercomSummary())
        session->setUserIntercomSummary(restricted);
}

void UsersIntercomPermissionsChangeWatcher::restrictUserIntercomSummaries(const QList<UserSession *> &sessions)
{
    // A summary change goes out to other users at once; a session that ends
    // meanwhile is passed over.
    QList<QPointer<UserSession>> guarded(sessions.cbegin(), sessions.cend());
    for (const QPointer<UserSession> &session : std::as_const(guarded)) {
        if (session)
            restrictUserIntercomSummary(session);
    }
}
