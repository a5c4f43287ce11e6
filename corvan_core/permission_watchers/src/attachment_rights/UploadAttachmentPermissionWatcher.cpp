/*
 * Decides whether the requester may upload an attachment's data by going from the attachment to
 * its message, and from there to the requester's rights in the room. A missing attachment or
 * message denies with an error built from the id that was not found. Standing towards the message
 * and a file right are both needed; neither grants alone.
 */
#include "UploadAttachmentPermissionWatcher.h"

#include "Attachment.h"
#include "AttachmentEngine.h"
#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

UploadAttachmentPermissionWatcher::UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                     Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    // Must run in this constructor's body: while the base constructor runs, m_attachmentId is not
    // set and the override below cannot be reached.
    updatePermission();
}

PermissionWatcher *UploadAttachmentPermissionWatcher::clone(QObject *parent) const
{
    return new UploadAttachmentPermissionWatcher(m_attachmentId, requesterUserId(), engine(), parent);
}

Permission UploadAttachmentPermissionWatcher::determinePermission() const
{
    const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull())
        return Permission::denied(EngineError::attachmentNotFoundByAttachmentId(m_attachmentId));
    const TextMessage message =
        engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(attachment.textMessageId()));
    // The data of another user's attachment is his: a member who could send it
    // would replace the file under his message.
    if (message.userId() != requesterUserId() && !isRequesterActiveAdmin()
        && !engine()->userToRoomRelationEngine()
                ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), attachment.roomId())
                .properties()
                .isModerator())
        return Permission::denied(PermissionExplanation::requesterIsNotTheOwnerOfThisTextMessage());
    // The rights are the requester's own, even when a moderator or administrator uploads under
    // another user's message.
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), attachment.roomId(), engine());
    const bool inDiscussion = message.hasParentTextMessage();
    // Either right is enough: with sending denied but attaching to own messages granted, the
    // result is granted. Both are asked for the same place, inside or outside a discussion.
    return Permission::grantedIf(
        permissions.canAttachOrDeleteFilesInOwnTextMessages(inDiscussion) == PermissionState::Granted
        || permissions.canSendFilesIntoRoom(inDiscussion) == PermissionState::Granted);
}
