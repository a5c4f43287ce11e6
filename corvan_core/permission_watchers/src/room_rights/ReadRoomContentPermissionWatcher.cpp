/*
 * Grants reading on one fact alone, that a relation between the requester and the room exists.
 */
#include "ReadRoomContentPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

ReadRoomContentPermissionWatcher::ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *ReadRoomContentPermissionWatcher::clone(QObject *parent) const
{
    return new ReadRoomContentPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ReadRoomContentPermissionWatcher::determinePermission() const
{
    // Neither the room nor the user is looked up and no role is asked for, so an unknown room id
    // gives the same refusal as a room the requester is not in.
    if (engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId)
            .isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    return Permission::granted();
}
