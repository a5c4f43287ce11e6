/*
 * Decides whether the requester may open a private room with a given user, by a chain of checks in
 * which the first that applies settles the answer. The requester's account comes first, then his
 * global right, then whether the two already share a room.
 */
#include "CreatePrivateRoomPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "RoomEngine.h"
#include "UserEngine.h"

CreatePrivateRoomPermissionWatcher::CreatePrivateRoomPermissionWatcher(qint64 userId, qint64 requesterUserId,
                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
{
    updatePermission();
}

PermissionWatcher *CreatePrivateRoomPermissionWatcher::clone(QObject *parent) const
{
    return new CreatePrivateRoomPermissionWatcher(m_userId, requesterUserId(), engine(), parent);
}

Permission CreatePrivateRoomPermissionWatcher::determinePermission() const
{
    if (m_userId == requesterUserId())
        return Permission::denied(QStringLiteral("Private chat with yourself"));
    const User requester = engine()->userEngine()->findUserByUserId(requesterUserId());
    if (requester.isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    // Stands before the administrator check, so an administrator whose status is not active is
    // denied.
    if (requester.status() != UserStatus::Active)
        return Permission::denied(PermissionExplanation::userStatusMustBeActive());
    if (requester.isAdmin())
        return Permission::granted();
    if (effectiveGlobalPermissions(requesterUserId(), engine()).canCreatePrivateRoom() != PermissionState::Granted)
        return Permission::denied();
    // With -1 there is no particular partner to look up, so the global right alone decides.
    if (m_userId == -1)
        return Permission::granted();
    // The room engine refuses a room with a user that does not exist.
    const bool exists = !engine()->roomEngine()->findPrivateRoomByUserIds(requesterUserId(), m_userId).isNull();
    // A second private room for the same pair is refused: if 4 and 9 already have one, 4 is denied
    // for 9.
    return Permission::grantedIf(!exists);
}
