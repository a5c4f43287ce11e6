/*
 * Decides whether the requester may search for users. It has no permission of its own: the answer
 * derives from the two global rights to create rooms, so taking both away from an ordinary user
 * also ends his searching.
 */
#include "SearchUserPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "UserEngine.h"

SearchUserPermissionWatcher::SearchUserPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher *SearchUserPermissionWatcher::clone(QObject *parent) const
{
    return new SearchUserPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission SearchUserPermissionWatcher::determinePermission() const
{
    const User requester = engine()->userEngine()->findUserByUserId(requesterUserId());
    if (requester.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    // The status is tested before the administrator flag, so an inactive administrator cannot
    // search either.
    if (requester.status() != UserStatus::Active)
        return Permission::denied(PermissionExplanation::userStatusMustBeActive());
    if (requester.isAdmin())
        return Permission::granted();
    // Whoever may open a room of either kind must be able to find its members.
    const GlobalPermissions permissions = effectiveGlobalPermissions(requesterUserId(), engine());
    // One right suffices: private rooms denied and public rooms granted still allows the search.
    if (permissions.canCreatePrivateRoom() == PermissionState::Granted
        || permissions.canCreatePublicRoom() == PermissionState::Granted)
        return Permission::granted();
    return Permission::denied(PermissionExplanation::deniedByPermissionSettings());
}
