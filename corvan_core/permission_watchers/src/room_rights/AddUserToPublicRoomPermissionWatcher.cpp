/*
 * Decides whether the requester may add a user to a public room. Two other watchers first settle
 * his right to do so, as a moderator or by the room's self-adding rule; then the user, the room,
 * its type and an existing membership are checked in turn. The first failed check gives the
 * denial.
 */
#include "AddUserToPublicRoomPermissionWatcher.h"

#include "CanUserSelfAddToRoomPermissionWatcher.h"
#include "Engine.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "Room.h"
#include "RoomEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

AddUserToPublicRoomPermissionWatcher::AddUserToPublicRoomPermissionWatcher(qint64 userId, qint64 roomId,
                                                                           qint64 requesterUserId, Engine *engine,
                                                                           bool skipUserExistenceCheck, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_skipUserExistenceCheck(skipUserExistenceCheck)
{
    updatePermission();
}

PermissionWatcher *AddUserToPublicRoomPermissionWatcher::clone(QObject *parent) const
{
    return new AddUserToPublicRoomPermissionWatcher(m_userId, m_roomId, requesterUserId(), engine(),
                                                    m_skipUserExistenceCheck, parent);
}

Permission AddUserToPublicRoomPermissionWatcher::determinePermission() const
{
    // Both helpers live on the stack and evaluate themselves in their constructors, so their
    // results are ready at once. They take no parent because they end with this call.
    const ModeratePublicRoomPermissionWatcher moderate(m_roomId, requesterUserId(), engine(), nullptr);
    const CanUserSelfAddToRoomPermissionWatcher selfAdd(m_roomId, requesterUserId(), engine(), nullptr);
    // Where users may add themselves, a plain member may add only himself:
    // a request acts as its session's user, never places somebody else.
    const bool selfAddGranted =
        selfAdd.permission().isGranted() && (m_userId == requesterUserId() || isRequesterActiveAdmin());
    // Denies before the user is looked up, so a requester without the right does not learn here
    // whether that user exists.
    if (!moderate.permission().isGranted() && !selfAddGranted)
        return Permission::denied();
    // With the check skipped, an id without a user can still be granted, so whoever sets the flag
    // must deal with that case.
    if (!m_skipUserExistenceCheck && engine()->userEngine()->findUserByUserId(m_userId).isNull())
        return Permission::denied(QStringLiteral("User is not exists"));
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(QStringLiteral("Room is not exists"));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("RoomType is not Public"));
    // Keeps a user from being added twice, whoever asks.
    if (!engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(m_userId, m_roomId).isNull())
        return Permission::denied(QStringLiteral("User is already in Room"));
    return Permission::granted();
}
