/*
 * Decides whether a requester may move another user from his current status to a new one. The
 * requester is judged first, then the current status against the caller's list, and last the
 * transition, which UserStatus itself judges.
 */
#include "SetUserStatusPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

SetUserStatusPermissionWatcher::SetUserStatusPermissionWatcher(qint64 userId,
                                                               const QList<UserStatus> &allowedCurrentStatuses,
                                                               const UserStatus &newStatus, qint64 requesterUserId,
                                                               Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
    , m_allowedCurrentStatuses(allowedCurrentStatuses)
    , m_newStatus(newStatus)
{
    updatePermission();
}

PermissionWatcher *SetUserStatusPermissionWatcher::clone(QObject *parent) const
{
    return new SetUserStatusPermissionWatcher(m_userId, m_allowedCurrentStatuses, m_newStatus, requesterUserId(),
                                              engine(), parent);
}

Permission SetUserStatusPermissionWatcher::determinePermission() const
{
    // This denial has no reason, and nothing about the target has been looked up yet.
    if (!isRequesterActiveAdmin())
        return Permission::denied();
    if (m_userId == requesterUserId())
        return Permission::denied(QStringLiteral("You can't set user status for yourself."));
    const User user = engine()->userEngine()->findUserByUserId(m_userId);
    if (user.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(m_userId));
    // The list is a gate of its own beside the transition rule below: a status missing from it is
    // refused even when the transition as such would be allowed. An empty list refuses every user.
    if (!m_allowedCurrentStatuses.contains(user.status()))
        return Permission::denied(QStringLiteral("Wrong current UserStatus: ") + user.status().name());
    if (user.status().isTransitionAllowed(m_newStatus.value()))
        return Permission::granted();
    return Permission::denied(QStringLiteral("Wrong user status transition for user ") + user.displayName()
                              + QStringLiteral(": from ") + user.status().name() + QStringLiteral(" to ")
                              + m_newStatus.name());
}
