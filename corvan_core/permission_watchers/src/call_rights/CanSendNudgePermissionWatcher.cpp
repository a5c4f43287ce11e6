/*
 * Answers from a single room right whether the requester may send a nudge, using his effective
 * permissions in that room.
 */
#include "CanSendNudgePermissionWatcher.h"

#include "EffectivePermissions.h"

CanSendNudgePermissionWatcher::CanSendNudgePermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                             QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *CanSendNudgePermissionWatcher::clone(QObject *parent) const
{
    return new CanSendNudgePermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanSendNudgePermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    // Only Granted counts, so whatever other state the right is in ends as a denial without an
    // explanation of its own.
    return Permission::grantedIf(permissions.canSendNudge() == PermissionState::Granted);
}
