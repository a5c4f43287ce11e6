/*
 * Decides whether one user may give or take the administrator role of another.
 * determinePermission() runs its refusals in order, first about the requester and then about the
 * target, and grants only what passes them all. clone() builds a watcher from the same parameters
 * under a new parent.
 */
#include "SetUserAdminRolePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

SetUserAdminRolePermissionWatcher::SetUserAdminRolePermissionWatcher(qint64 userId, qint64 requesterUserId,
                                                                     bool isAdmin, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
    , m_isAdmin(isAdmin)
{
    // Belongs in this body: during the base constructor the override of determinePermission()
    // can't be reached and the members have no values yet.
    updatePermission();
}

PermissionWatcher *SetUserAdminRolePermissionWatcher::clone(QObject *parent) const
{
    return new SetUserAdminRolePermissionWatcher(m_userId, requesterUserId(), m_isAdmin, engine(), parent);
}

Permission SetUserAdminRolePermissionWatcher::determinePermission() const
{
    // Asked before the lookup, so a requester without the role doesn't learn whether the user
    // exists.
    if (!isRequesterActiveAdmin())
        return Permission::denied();
    if (m_userId == requesterUserId())
        return Permission::denied(QStringLiteral("You can't enable or disable the admin role for yourself."));
    const User user = engine()->userEngine()->findUserByUserId(m_userId);
    if (user.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(m_userId));
    // "is  admin" with two blanks for a user who already has the role.
    if (user.isAdmin() == m_isAdmin)
        return Permission::denied(QStringLiteral("The user already is ")
                                  + (m_isAdmin ? QString() : QStringLiteral("not")) + QStringLiteral(" admin"));
    return Permission::granted();
}
