/*
 * Combines the listen and talk rights into one answer on calling a room. The requester's own
 * rights are tested first; then the room's type decides whether the other members' rights count as
 * well.
 */
#include "CanCallPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "Room.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"
#include "UserToRoomRelationSet.h"

CanCallPermissionWatcher::CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                   QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *CanCallPermissionWatcher::clone(QObject *parent) const
{
    return new CanCallPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission CanCallPermissionWatcher::determinePermission() const
{
    if (!canListenAndTalk(requesterUserId()))
        return Permission::denied();
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied();
    // In a public room the other members' rights do not matter, so their relations are not loaded.
    if (room.roomType() == RoomType::Public)
        return Permission::granted();
    const UserToRoomRelationSet relations = engine()->userToRoomRelationEngine()->userToRoomRelationsByRoomId(m_roomId);
    // One member lacking either right blocks the call: with requester 1 and members 1, 2 and 3, a
    // 3 who may listen but not talk denies it. The requester is skipped because he was tested
    // above.
    for (const UserToRoomRelation &relation : relations.relations()) {
        if (relation.userId() != requesterUserId() && !canListenAndTalk(relation.userId()))
            return Permission::denied();
    }
    return Permission::granted();
}

bool CanCallPermissionWatcher::canListenAndTalk(qint64 userId) const
{
    const RoomPermissions permissions = effectiveRoomPermissions(userId, m_roomId, engine());
    return permissions.canIntercomListen() == PermissionState::Granted
           && permissions.canIntercomTalk() == PermissionState::Granted;
}
