/*
 * Maps the requester's effective screen sharing right in one room to a granted or denied
 * permission.
 */
#include "ShareScreenPermissionWatcher.h"

#include "EffectivePermissions.h"

ShareScreenPermissionWatcher::ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                           QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *ShareScreenPermissionWatcher::clone(QObject *parent) const
{
    return new ShareScreenPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

// Screen sharing has a right of its own; being allowed to stream a camera, which
// canIntercomStreamVideo covers, does not grant it.
Permission ShareScreenPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canShareScreen() == PermissionState::Granted);
}
