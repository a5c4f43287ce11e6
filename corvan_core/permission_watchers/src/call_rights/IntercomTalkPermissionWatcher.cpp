/*
 * Maps the requester's effective talk right in one room to a granted or denied permission.
 */
#include "IntercomTalkPermissionWatcher.h"

#include "EffectivePermissions.h"

IntercomTalkPermissionWatcher::IntercomTalkPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                             QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *IntercomTalkPermissionWatcher::clone(QObject *parent) const
{
    return new IntercomTalkPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

// Looks at talking alone: a requester who may talk but not listen is granted here, while
// CanCallPermissionWatcher, which demands both rights, denies him.
Permission IntercomTalkPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canIntercomTalk() == PermissionState::Granted);
}
