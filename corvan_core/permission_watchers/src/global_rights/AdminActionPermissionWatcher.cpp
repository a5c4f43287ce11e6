/*
 * Grants to a requester who is an active administrator and denies everybody else, with no room or
 * setting involved.
 */
#include "AdminActionPermissionWatcher.h"

AdminActionPermissionWatcher::AdminActionPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher *AdminActionPermissionWatcher::clone(QObject *parent) const
{
    return new AdminActionPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission AdminActionPermissionWatcher::determinePermission() const
{
    if (isRequesterActiveAdmin())
        return Permission::granted();
    // Carries a text, unlike a bare denial, so the caller can tell why.
    return Permission::denied(QStringLiteral("Admin rights required"));
}
