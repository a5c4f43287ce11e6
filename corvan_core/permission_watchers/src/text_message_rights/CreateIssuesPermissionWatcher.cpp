/*
 * Reduces the requester's effective rights in a room to a yes or no about creating issues.
 * CreateTextMessagePermissionWatcher and UpdateTextMessagePermissionWatcher ask it too, for new
 * issues and for messages turned into issues.
 */
#include "CreateIssuesPermissionWatcher.h"

#include "EffectivePermissions.h"

CreateIssuesPermissionWatcher::CreateIssuesPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                             QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *CreateIssuesPermissionWatcher::clone(QObject *parent) const
{
    return new CreateIssuesPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CreateIssuesPermissionWatcher::determinePermission() const
{
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    // Any state other than Granted counts as a refusal.
    return Permission::grantedIf(permissions.canCreateIssues() == PermissionState::Granted);
}
