/*
 * Decides on a file for a message that is not stored yet, which is why the room and the thread
 * flag come from the caller and not from a message. The rule checks the membership first and then
 * the requester's effective permissions in the room, where the flag selects the thread.
 */
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

CreateAttachmentWithNewTextMessagePermissionWatcher::CreateAttachmentWithNewTextMessagePermissionWatcher(
    qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
{
    updatePermission();
}

PermissionWatcher *CreateAttachmentWithNewTextMessagePermissionWatcher::clone(QObject *parent) const
{
    return new CreateAttachmentWithNewTextMessagePermissionWatcher(m_roomId, m_inDiscussion, requesterUserId(),
                                                                   engine(), parent);
}

Permission CreateAttachmentWithNewTextMessagePermissionWatcher::determinePermission() const
{
    // No administrator test comes before this one, so an administrator outside the room is denied
    // as well.
    if (engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), m_roomId)
            .isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), m_roomId));
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canSendFilesIntoRoom(m_inDiscussion) == PermissionState::Granted);
}
