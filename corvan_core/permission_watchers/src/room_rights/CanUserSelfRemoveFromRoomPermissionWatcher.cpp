/*
 * Works out whether a user may leave a public room, from the room's type, his role and the room's
 * own setting. The answer is set during construction, so RemoveUserFromPublicRoomPermissionWatcher
 * can build one on the stack and read permission() at once.
 */
#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "Room.h"
#include "RoomEngine.h"

CanUserSelfRemoveFromRoomPermissionWatcher::CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *CanUserSelfRemoveFromRoomPermissionWatcher::clone(QObject *parent) const
{
    return new CanUserSelfRemoveFromRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanUserSelfRemoveFromRoomPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(EngineError::roomNotFoundByRoomId(m_roomId));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only RoomType::Public is allowed"));
    // Tested before the room's setting, so a moderator or active administrator may leave even
    // where canUserSelfRemoveFromThisRoom() is false. For the others that flag decides.
    if (isRoomModerator(m_roomId) || isRequesterActiveAdmin())
        return Permission::granted();
    return Permission::grantedIf(room.properties().canUserSelfRemoveFromThisRoom());
}
