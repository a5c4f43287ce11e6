/*
 * Decides who may renew a user's web API access token. Active administrators may do so for any
 * user id; others only for themselves, and only while their global permission allows it.
 */
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"

#include "EffectivePermissions.h"

CanRenewWebApiAccessTokenPermissionWatcher::CanRenewWebApiAccessTokenPermissionWatcher(qint64 userId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
{
    updatePermission();
}

PermissionWatcher *CanRenewWebApiAccessTokenPermissionWatcher::clone(QObject *parent) const
{
    return new CanRenewWebApiAccessTokenPermissionWatcher(m_userId, requesterUserId(), engine(), parent);
}

Permission CanRenewWebApiAccessTokenPermissionWatcher::determinePermission() const
{
    if (isRequesterActiveAdmin())
        return Permission::granted();
    // Comes before the setting is read, so holding the renewal right never reaches another user's
    // token: requester 5 asking for user 8 is denied whatever his settings are.
    if (m_userId != requesterUserId())
        return Permission::denied();
    const GlobalPermissions permissions = effectiveGlobalPermissions(requesterUserId(), engine());
    return Permission::grantedIf(permissions.canRenewWebApiAccessToken() == PermissionState::Granted);
}
