/*
 * Maps the requester's effective right to watch intercom video in one room to a granted or denied
 * permission.
 */
#include "IntercomWatchVideoPermissionWatcher.h"

#include "EffectivePermissions.h"

IntercomWatchVideoPermissionWatcher::IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *IntercomWatchVideoPermissionWatcher::clone(QObject *parent) const
{
    return new IntercomWatchVideoPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

// Independent of the right to stream: a requester who may watch but not stream is granted here and
// denied by IntercomStreamVideoPermissionWatcher.
Permission IntercomWatchVideoPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canIntercomWatchVideo() == PermissionState::Granted);
}
