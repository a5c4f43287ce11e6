/*
 * Decides on a whole list of attachments with a single answer. The rule walks the list in the
 * caller's order, looks up each attachment and the requester's membership in its room, and stops
 * at the first one that fails; a grant therefore means that all of them passed.
 */
#include "DownloadAttachmentPermissionWatcher.h"

#include "Attachment.h"
#include "AttachmentEngine.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(const QList<qint64> &attachmentIds,
                                                                         qint64 requesterUserId, Engine *engine,
                                                                         QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentIds(attachmentIds)
{
    updatePermission();
}

// Wraps the id in a list of one, so both constructors share one rule and clone() needs only the
// list form.
DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                         Engine *engine, QObject *parent)
    : DownloadAttachmentPermissionWatcher(QList<qint64>{attachmentId}, requesterUserId, engine, parent)
{
}

PermissionWatcher *DownloadAttachmentPermissionWatcher::clone(QObject *parent) const
{
    return new DownloadAttachmentPermissionWatcher(m_attachmentIds, requesterUserId(), engine(), parent);
}

Permission DownloadAttachmentPermissionWatcher::determinePermission() const
{
    // With ids 4, 7 and 9 and no membership in the room of 7, the answer names that room and 9 is
    // not looked up. An empty list is granted.
    for (qint64 attachmentId : m_attachmentIds) {
        const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
        if (attachment.isNull())
            return Permission::denied(EngineError::attachmentNotFoundByAttachmentId(attachmentId));
        if (engine()->userToRoomRelationEngine()
                ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), attachment.roomId())
                .isNull())
            return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), attachment.roomId()));
    }
    return Permission::granted();
}
