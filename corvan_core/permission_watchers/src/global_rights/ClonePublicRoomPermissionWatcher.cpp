/*
 * Puts three conditions on the source room in front of the rule for creating a public room: it
 * exists, it is public, and the requester has a relation to it. Each failed condition denies with
 * its own explanation, and the inherited rule has the last word.
 */
#include "ClonePublicRoomPermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

// The base constructor evaluates the create rule once; this one then
// evaluates its own.
ClonePublicRoomPermissionWatcher::ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine *engine, QObject *parent)
    : CreatePublicRoomPermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher *ClonePublicRoomPermissionWatcher::clone(QObject *parent) const
{
    return new ClonePublicRoomPermissionWatcher(m_roomId, requesterUserId(), engine(), parent);
}

Permission ClonePublicRoomPermissionWatcher::determinePermission() const
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(m_roomId);
    if (room.isNull())
        return Permission::denied(EngineError::roomNotFoundByRoomId(m_roomId));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only Public room can be cloned"));
    // Holds for administrators too, since they are first recognised in the inherited rule below.
    if (engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId)
            .isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    // The qualified call runs the base version; an unqualified one would call this override again
    // without end.
    return CreatePublicRoomPermissionWatcher::determinePermission();
}
