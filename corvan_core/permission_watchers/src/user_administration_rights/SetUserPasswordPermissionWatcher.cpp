/*
 * Decides whether a requester may set a user's password. An active administrator passes without
 * any lookup; anyone else must be the user himself, must be found, and then needs either a pending
 * forced change or the effective right to change passwords.
 */
#include "SetUserPasswordPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "UserEngine.h"

SetUserPasswordPermissionWatcher::SetUserPasswordPermissionWatcher(qint64 userId, qint64 requesterUserId,
                                                                   Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
{
    updatePermission();
}

PermissionWatcher *SetUserPasswordPermissionWatcher::clone(QObject *parent) const
{
    return new SetUserPasswordPermissionWatcher(m_userId, requesterUserId(), engine(), parent);
}

Permission SetUserPasswordPermissionWatcher::determinePermission() const
{
    if (isRequesterActiveAdmin())
        return Permission::granted();
    if (m_userId != requesterUserId())
        return Permission::denied();
    // From here on the user and the requester are the same, so the rights read below are the
    // requester's own.
    const User user = engine()->userEngine()->findUserByUserId(m_userId);
    if (user.isNull())
        return Permission::denied();
    // A forced change must stay possible without the right.
    if (user.properties().isUserForcedToChangeItsPassword())
        return Permission::granted();
    const GlobalPermissions permissions = effectiveGlobalPermissions(m_userId, engine());
    return Permission::grantedIf(permissions.canChangePassword() == PermissionState::Granted);
}
