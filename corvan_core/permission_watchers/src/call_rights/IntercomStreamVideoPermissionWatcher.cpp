/*
 * Maps the requester's effective right to stream video into a room's intercom to a permission. The
 * right to watch video is a separate one and is not consulted.
 */
#include "IntercomStreamVideoPermissionWatcher.h"

#include "EffectivePermissions.h"

IntercomStreamVideoPermissionWatcher::IntercomStreamVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                           Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    // The evaluation needs m_roomId, so it has to follow the initializer list.
    updatePermission();
}

PermissionWatcher *IntercomStreamVideoPermissionWatcher::clone(QObject *parent) const
{
    return new IntercomStreamVideoPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission IntercomStreamVideoPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canIntercomStreamVideo() == PermissionState::Granted);
}
