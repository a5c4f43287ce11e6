/*
 * Turns the requester's effective listen right in one room into a granted or denied permission.
 */
#include "IntercomListenPermissionWatcher.h"

#include "EffectivePermissions.h"

IntercomListenPermissionWatcher::IntercomListenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                                 QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

// Builds a new watcher for the same room and requester, which evaluates the right afresh in its
// constructor instead of taking over this one's result.
PermissionWatcher *IntercomListenPermissionWatcher::clone(QObject *parent) const
{
    return new IntercomListenPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission IntercomListenPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canIntercomListen() == PermissionState::Granted);
}
