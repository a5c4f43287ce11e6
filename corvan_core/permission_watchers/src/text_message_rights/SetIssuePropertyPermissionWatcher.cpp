/*
 * Decides who may change the properties of an issue, from the strongest claim to the weakest. The
 * message, the requester and his membership must exist first; then the right to edit, authorship
 * or assignment, and finally a general room right are tried in turn, and the first that holds
 * grants.
 */
#include "SetIssuePropertyPermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

SetIssuePropertyPermissionWatcher::SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                     Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher *SetIssuePropertyPermissionWatcher::clone(QObject *parent) const
{
    return new SetIssuePropertyPermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission SetIssuePropertyPermissionWatcher::determinePermission() const
{
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(m_textMessageId));
    if (engine()->userEngine()->findUserByUserId(requesterUserId()).isNull())
        return Permission::denied(EngineError::userNotFoundByUserId(requesterUserId()));
    // Stands before all the grants, so an author or assignee who is no longer a member of the room
    // is refused, and so is an administrator outside it.
    if (engine()->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), message.roomId())
            .isNull())
        return Permission::denied(EngineError::userToRoomRelationNotFound(requesterUserId(), message.roomId()));
    // Built without a message type, so it asks about a plain edit and not about a change of type.
    const UpdateTextMessagePermissionWatcher update(m_textMessageId, requesterUserId(), engine(), nullptr);
    if (update.permission().isGranted())
        return Permission::granted();
    if (message.textMessageType() != TextMessageType::Issue)
        return Permission::denied(QStringLiteral("Issue expected"));
    // Still needed after the edit test, which can refuse an author. With author 5 and assignees
    // {8}, users 5 and 8 are granted here, while user 3 depends on the room right below.
    if (message.userId() == requesterUserId() || message.properties().issueAssignees().contains(requesterUserId()))
        return Permission::granted();
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), message.roomId(), engine());
    return Permission::grantedIf(permissions.canChangePropertiesOfUnrelatedIssues() == PermissionState::Granted);
}
