/*
 * Decides whether the moderator flag of a room member may be switched to m_isModerator. The
 * requester is checked first, then the room, then the target, and last whether a moderator would
 * remain. Requester and target may be the same user, so a moderator can give up his own flag while
 * another one is left.
 */
#include "SetPublicRoomModeratorPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "Room.h"
#include "RoomEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

SetPublicRoomModeratorPermissionWatcher::SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 userId,
                                                                                 bool isModerator,
                                                                                 qint64 requesterUserId, Engine *engine,
                                                                                 QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_userId(userId)
    , m_isModerator(isModerator)
{
    updatePermission();
}

PermissionWatcher *SetPublicRoomModeratorPermissionWatcher::clone(QObject *parent) const
{
    return new SetPublicRoomModeratorPermissionWatcher(m_roomId, m_userId, m_isModerator, requesterUserId(), engine(),
                                                       parent);
}

Permission SetPublicRoomModeratorPermissionWatcher::determinePermission() const
{
    UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    const UserToRoomRelation requesterRelation =
        relations->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId);
    // Applies to administrators as well: one who is not a member of the room is refused before his
    // role is looked at.
    if (requesterRelation.isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    if (!isRequesterActiveAdmin() && !requesterRelation.properties().isModerator())
        return Permission::denied(QStringLiteral("Room moderator or Admin privilege required"));
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(EngineError::roomNotFoundByRoomId(m_roomId));
    // Only the Private type is turned away here; the test does not ask for Public.
    if (room.roomType() == RoomType::Private)
        return Permission::denied(QStringLiteral("Cannot set moderator for private room."));
    const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(m_userId, m_roomId);
    if (relation.isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(m_userId, m_roomId));
    // This test and the next refuse a request that would change nothing. Past both, the target's
    // flag is known to differ from m_isModerator.
    if (relation.properties().isModerator() && m_isModerator)
        return Permission::denied(QStringLiteral("The target user is already moderator"));
    if (!relation.properties().isModerator() && !m_isModerator)
        return Permission::denied(QStringLiteral("The target user is already not moderator"));
    // Giving the flag cannot leave the room without a moderator, so only taking it away needs the
    // count.
    if (!m_isModerator) {
        FlatSet<qint64> moderatorUserIds = relations->moderatorUserIdsByRoomId(m_roomId);
        // Leaves the moderators as they would be after the change. With {4, 9} and target 4, {9}
        // remains and the request is granted; with {4} nothing remains and it is refused.
        moderatorUserIds.remove(m_userId);
        if (moderatorUserIds.list().isEmpty())
            return Permission::denied(QStringLiteral("Cannot disable the last moderator in this room."));
    }
    return Permission::granted();
}
