/*
 * Grants an active administrator outright and otherwise follows one global permission of the
 * requester. No target user is held, so one answer covers the personal details of all other users.
 */
#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

#include "EffectivePermissions.h"

CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(
    qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher *CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::clone(QObject *parent) const
{
    return new CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::determinePermission() const
{
    // Tested first so that an administrator's answer does not depend on his permission settings.
    if (isRequesterActiveAdmin())
        return Permission::granted();
    const GlobalPermissions permissions = effectiveGlobalPermissions(requesterUserId(), engine());
    return Permission::grantedIf(permissions.canSeeOtherUsersPropertiesPersonalDetails() == PermissionState::Granted);
}
