/*
 * Decides whether a requester may change a user's profile. The target is examined before the
 * requester, so a missing user or one being deleted is refused for everybody, administrators
 * included.
 */
#include "UpdateUserProfilePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

UpdateUserProfilePermissionWatcher::UpdateUserProfilePermissionWatcher(qint64 userId, qint64 requesterUserId,
                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
{
    updatePermission();
}

PermissionWatcher *UpdateUserProfilePermissionWatcher::clone(QObject *parent) const
{
    return new UpdateUserProfilePermissionWatcher(m_userId, requesterUserId(), engine(), parent);
}

Permission UpdateUserProfilePermissionWatcher::determinePermission() const
{
    // Since this comes first, anyone who asks about an unknown id gets the not-found text,
    // whatever his own rights are.
    const User user = engine()->userEngine()->findUserByUserId(m_userId);
    if (user.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(m_userId));
    if (user.status() == UserStatus::DeletionInProgress)
        return Permission::denied(QStringLiteral("User deletion is in progress."));
    // The requester's own status is not asked: a suspended user keeps his profile.
    return Permission::grantedIf(m_userId == requesterUserId() || isRequesterActiveAdmin());
}
