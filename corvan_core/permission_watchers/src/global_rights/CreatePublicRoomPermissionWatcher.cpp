/*
 * Decides whether the requester may create a public room from his account's existence, its status,
 * the administrator flag and a global permission, in that order. ClonePublicRoomPermissionWatcher
 * inherits this rule and runs it as its last step, so a change here also changes who may clone.
 */
#include "CreatePublicRoomPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "UserEngine.h"

CreatePublicRoomPermissionWatcher::CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine *engine,
                                                                     QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher *CreatePublicRoomPermissionWatcher::clone(QObject *parent) const
{
    return new CreatePublicRoomPermissionWatcher(requesterUserId(), engine(), parent);
}

Permission CreatePublicRoomPermissionWatcher::determinePermission() const
{
    const User requester = engine()->userEngine()->findUserByUserId(requesterUserId());
    if (requester.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    // Worded apart from every other rule's status text; clients show it as it is.
    if (requester.status() != UserStatus::Active)
        return Permission::denied(QStringLiteral("User status must be active."));
    // Reached only with an active status, so the flag of an inactive administrator does not help
    // him.
    if (requester.isAdmin())
        return Permission::granted();
    if (effectiveGlobalPermissions(requesterUserId(), engine()).canCreatePublicRoom() == PermissionState::Granted)
        return Permission::granted();
    // Tells a denial by settings apart from one caused by a missing or inactive account.
    return Permission::denied(PermissionExplanation::deniedByPermissionSettings());
}
