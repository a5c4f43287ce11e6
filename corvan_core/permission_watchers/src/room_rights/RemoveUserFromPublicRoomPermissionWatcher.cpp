/*
 * Decides a removal by combining two other watchers with the membership data. The moderator's
 * rights are asked first, then the target's membership and the rule about the last moderator, and
 * a requester who removes himself must also pass the self-removal test.
 */
#include "RemoveUserFromPublicRoomPermissionWatcher.h"

#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

RemoveUserFromPublicRoomPermissionWatcher::RemoveUserFromPublicRoomPermissionWatcher(qint64 userId, qint64 roomId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *RemoveUserFromPublicRoomPermissionWatcher::clone(QObject *parent) const
{
    return new RemoveUserFromPublicRoomPermissionWatcher(m_userId, m_roomId, requesterUserId(), engine(), parent);
}

Permission RemoveUserFromPublicRoomPermissionWatcher::determinePermission() const
{
    const ModeratePublicRoomPermissionWatcher moderate(m_roomId, requesterUserId(), engine(), nullptr);
    // Without moderator rights the only target left is the requester himself, so the tests below
    // may assume one or the other.
    if (!moderate.permission().isGranted() && m_userId != requesterUserId())
        return Permission::denied();
    UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(m_userId, m_roomId);
    if (relation.isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(m_userId, m_roomId));
    // Holds for moderators and administrators too. With one moderator in the list, 1 < 2 refuses
    // the removal; with two, one remains and the tests go on.
    if (relation.properties().isModerator() && relations->moderatorUserIdsByRoomId(m_roomId).list().size() < 2)
        return Permission::denied(QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    // Being allowed to moderate does not skip this step, but the self-removal watcher grants
    // moderators and active administrators whatever the room's setting.
    if (m_userId == requesterUserId()) {
        const CanUserSelfRemoveFromRoomPermissionWatcher selfRemove(m_roomId, requesterUserId(), engine(), nullptr);
        if (!selfRemove.permission().isGranted())
            return Permission::denied();
    }
    return Permission::granted();
}
