/*
 * Decides whether a user may act as moderator of a public room, going from his account to the
 * room, his membership and last his role. RemoveUserFromPublicRoomPermissionWatcher builds one of
 * these and reads its permission(), so a change of the rules here also changes who may remove
 * other members.
 */
#include "ModeratePublicRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "Room.h"
#include "RoomEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

ModeratePublicRoomPermissionWatcher::ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *ModeratePublicRoomPermissionWatcher::clone(QObject *parent) const
{
    return new ModeratePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ModeratePublicRoomPermissionWatcher::determinePermission() const
{
    const User requester = engine()->userEngine()->findUserByUserId(requesterUserId());
    if (requester.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    if (requester.status() != UserStatus::Active)
        return Permission::denied(PermissionExplanation::userStatusMustBeActive());
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(EngineError::roomNotFoundByRoomId(m_roomId));
    // Membership comes before the role, so an administrator outside the room is refused here.
    // DeleteRoomPermissionWatcher does it the other way round and grants him before it looks for a
    // relation.
    const UserToRoomRelation relation =
        engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId);
    if (relation.isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    // The clients know this text for every room that is not public.
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("The meeting room type expected."));
    // One of the two is enough: a member with the flag needs no administrator rights, and an
    // active administrator who is a plain member needs no flag.
    if (relation.properties().isModerator() || isActiveAdmin(requester))
        return Permission::granted();
    return Permission::denied(QStringLiteral("Moderator or admin rights required"));
}
