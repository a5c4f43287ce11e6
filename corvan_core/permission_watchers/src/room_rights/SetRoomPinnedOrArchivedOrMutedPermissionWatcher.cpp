/*
 * Grants the per-user room settings to a member, after making sure that both the room and the
 * relation exist. The answer is worked out at construction and again in onEngineEvent(), which
 * picks out the relation updates of this one room.
 */
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "Room.h"
#include "RoomEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QDebug>

SetRoomPinnedOrArchivedOrMutedPermissionWatcher::SetRoomPinnedOrArchivedOrMutedPermissionWatcher(
    qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *SetRoomPinnedOrArchivedOrMutedPermissionWatcher::clone(QObject *parent) const
{
    return new SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull()) {
        // The reason goes to the log and not into the Permission, so the caller sees a bare
        // refusal here and in the next test.
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(m_roomId);
        return Permission::denied();
    }
    if (engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId)
            .isNull()) {
        qCritical().noquote() << EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId);
        return Permission::denied();
    }
    return Permission::granted();
}

void SetRoomPinnedOrArchivedOrMutedPermissionWatcher::onEngineEvent(const EngineEvent &event)
{
    // The type must be tested before the cast: static_cast checks nothing at run time, and
    // roomId() may only be read from an event that really is a
    // UserToRoomRelationUpdatedEngineEvent. The && keeps that order.
    if (event.type() == EngineEventType::UserToRoomRelationUpdated
        && static_cast<const UserToRoomRelationUpdatedEngineEvent &>(event).roomId() == m_roomId)
        updatePermission();
}
