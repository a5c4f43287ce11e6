/*
 * Decides whether an attachment may be renamed or deleted, going from the attachment to the
 * message that carries it, since the message knows the author and the thread. Administrators and
 * moderators are granted before authorship is looked at; an author needs the right to attach or
 * delete files in that thread.
 */
#include "RenameOrDeleteAttachmentPermissionWatcher.h"

#include "Attachment.h"
#include "AttachmentEngine.h"
#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"

RenameOrDeleteAttachmentPermissionWatcher::RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    updatePermission();
}

PermissionWatcher *RenameOrDeleteAttachmentPermissionWatcher::clone(QObject *parent) const
{
    return new RenameOrDeleteAttachmentPermissionWatcher(m_attachmentId, requesterUserId(), engine(), parent);
}

Permission RenameOrDeleteAttachmentPermissionWatcher::determinePermission() const
{
    const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull())
        return Permission::denied(EngineError::attachmentNotFoundByAttachmentId(m_attachmentId));
    const TextMessage message =
        engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    // Comes before the role tests, so even an administrator is denied when the attachment's
    // message is not found.
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(attachment.textMessageId()));
    // No membership test stands before this, so an active administrator is granted also in rooms
    // he is not in.
    if (isRequesterActiveAdmin() || isRoomModerator(message.roomId()))
        return Permission::granted();
    if (message.userId() != requesterUserId())
        return Permission::denied(QStringLiteral("The requester user is not the owner of this attachment"));
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), attachment.roomId(), engine());
    // A message with a parent counts as part of a discussion, and the right is read for that
    // thread.
    return Permission::grantedIf(permissions.canAttachOrDeleteFilesInOwnTextMessages(message.hasParentTextMessage())
                                 == PermissionState::Granted);
}
