/*
 * Answers two questions with one class: may the requester edit the message, and may he also change
 * its type. The constructor used decides which one is asked and m_changeTextMessageType remembers
 * it. A change of type adds its own refusals in front, but the final answer comes from the owner
 * test in both cases.
 */
#include "UpdateTextMessagePermissionWatcher.h"

#include "CreateIssuesPermissionWatcher.h"
#include "CreateMeetingsPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

// Regular only fills the field here; with m_changeTextMessageType false it is not read.
UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
    , m_changeTextMessageType(false)
    , m_textMessageType(TextMessageType::Regular)
{
    updatePermission();
}

UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId,
                                                                       const TextMessageType &textMessageType,
                                                                       qint64 requesterUserId, Engine *engine,
                                                                       QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
    , m_changeTextMessageType(true)
    , m_textMessageType(textMessageType)
{
    updatePermission();
}

PermissionWatcher *UpdateTextMessagePermissionWatcher::clone(QObject *parent) const
{
    // The copy must ask the same question. Going through the longer constructor in both cases
    // would turn a plain edit into a request to change the type to Regular, and be refused for a
    // message that already is Regular.
    if (m_changeTextMessageType)
        return new UpdateTextMessagePermissionWatcher(m_textMessageId, m_textMessageType, requesterUserId(), engine(),
                                                      parent);
    return new UpdateTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission UpdateTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(m_textMessageId));
    // Whether a message is an issue, a meeting or a reply is for those who
    // read its room: anyone else gets the owner test's answer, whatever type
    // he asks for.
    if (m_changeTextMessageType
        && (isRequesterActiveAdmin()
            || !engine()->userToRoomRelationEngine()
                    ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId(), message.roomId())
                    .isNull())) {
        if (m_textMessageType == message.textMessageType())
            return Permission::denied(QStringLiteral("Text message is already has the same text message type"));
        // The new type needs the same right as creating such a message. Turning a Regular message
        // into an Issue, for example, needs canCreateIssues() Granted first and then the owner
        // test; turning an Issue back into Regular needs the owner test alone.
        if (m_textMessageType == TextMessageType::Issue) {
            const CreateIssuesPermissionWatcher issues(message.roomId(), requesterUserId(), engine(), nullptr);
            if (!issues.permission().isGranted())
                return issues.permission();
        }
        if (m_textMessageType == TextMessageType::Meeting) {
            // A message with a parent counts as part of a discussion, so a reply cannot be turned
            // into a meeting.
            const CreateMeetingsPermissionWatcher meetings(message.roomId(), message.hasParentTextMessage(),
                                                           requesterUserId(), engine(), nullptr);
            if (!meetings.permission().isGranted())
                return meetings.permission();
        }
    }
    // Reached by plain edits, by changes of type that passed the tests above, and by requesters
    // for whom those tests were left out.
    return textMessageOwnerPermission(message, &RoomPermissions::canEditOrDeleteOwnTextMessages);
}
