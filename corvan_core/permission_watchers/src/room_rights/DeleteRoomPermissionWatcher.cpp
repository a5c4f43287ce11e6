/*
 * Decides the deletion of a room by a chain of early returns over the requester, the room and the
 * relation between them. The first rule that applies gives the answer, so the order of the tests
 * is part of the rules: the account's status counts before its role, and the administrator's role
 * before membership.
 */
#include "DeleteRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "Room.h"
#include "RoomEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

DeleteRoomPermissionWatcher::DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                         QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *DeleteRoomPermissionWatcher::clone(QObject *parent) const
{
    return new DeleteRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission DeleteRoomPermissionWatcher::determinePermission() const
{
    const User requester = engine()->userEngine()->findUserByUserId(requesterUserId());
    if (requester.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    // Neither the administrator's role nor a moderator flag helps an account that is not active.
    if (requester.status() != UserStatus::Active)
        return Permission::denied(PermissionExplanation::userStatusMustBeActive());
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(EngineError::roomNotFoundByRoomId(m_roomId));
    // Has to stay above the relation lookup: an administrator who is not a member has no relation
    // and would be refused there.
    if (isActiveAdmin(requester))
        return Permission::granted();
    const UserToRoomRelation relation =
        engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId);
    if (relation.isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    // Membership is enough in a private room; the moderator flag is read for public ones.
    if (room.roomType() == RoomType::Private)
        return Permission::granted();
    if (room.roomType() == RoomType::Public && relation.properties().isModerator())
        return Permission::granted();
    return Permission::denied(QStringLiteral("Unhandled RoomType:") + room.roomType().name());
}
