/*
 * Decides whether a file may be added to a stored message by a chain of tests, from the message's
 * existence through membership, role and authorship to the author's own rights. The role tests
 * grant at once, so what follows them concerns plain members only. The rule for editing a message
 * is not repeated but asked of a second watcher.
 */
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

CreateAttachmentForExistingTextMessagePermissionWatcher::CreateAttachmentForExistingTextMessagePermissionWatcher(
    qint64 textMessageId, qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher *CreateAttachmentForExistingTextMessagePermissionWatcher::clone(QObject *parent) const
{
    return new CreateAttachmentForExistingTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(),
                                                                       parent);
}

Permission CreateAttachmentForExistingTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    // A message deleted while the watcher lives leads here at the next evaluation, so an earlier
    // grant does not outlast it.
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(m_textMessageId));
    // Must stay ahead of the role tests: it denies administrators who are not in the room, and it
    // spares isRoomModerator() its critical log line for a non-member.
    if (engine()->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), message.roomId())
            .isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), message.roomId()));
    if (isRequesterActiveAdmin() || isRoomModerator(message.roomId()))
        return Permission::granted();
    if (message.userId() != requesterUserId())
        return Permission::denied(PermissionExplanation::requesterIsNotTheOwnerOfThisTextMessage());
    // A temporary on the stack, hence no parent; its constructor has evaluated the rule already,
    // so the answer can be read at once.
    const UpdateTextMessagePermissionWatcher update(m_textMessageId, requesterUserId(), engine(), nullptr);
    if (!update.permission().isGranted())
        return Permission::denied(QStringLiteral("Since there is no permission to update a text message, there is no "
                                                 "permission to add an attachment to it."));
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), message.roomId(), engine());
    return Permission::grantedIf(permissions.canAttachOrDeleteFilesInOwnTextMessages(message.hasParentTextMessage())
                                 == PermissionState::Granted);
}
