/*
 * Decides whether a message may be posted, in two stages. An issue or a meeting first has to pass
 * the watcher for its type, whose refusal is returned unchanged; after that every type needs the
 * right to send text messages. Passing the first stage therefore grants nothing by itself.
 */
#include "CreateTextMessagePermissionWatcher.h"

#include "CreateIssuesPermissionWatcher.h"
#include "CreateMeetingsPermissionWatcher.h"
#include "EffectivePermissions.h"

// Delegates, so that updatePermission() runs once, in the other constructor, when all the fields
// are set.
CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                       qint64 requesterUserId, Engine *engine,
                                                                       QObject *parent)
    : CreateTextMessagePermissionWatcher(roomId, inDiscussion, TextMessageType::Regular, requesterUserId, engine,
                                         parent)
{
}

CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                       const TextMessageType &textMessageType,
                                                                       qint64 requesterUserId, Engine *engine,
                                                                       QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
    , m_textMessageType(textMessageType)
{
    updatePermission();
}

PermissionWatcher *CreateTextMessagePermissionWatcher::clone(QObject *parent) const
{
    return new CreateTextMessagePermissionWatcher(m_roomId, m_inDiscussion, m_textMessageType, requesterUserId(),
                                                  engine(), parent);
}

Permission CreateTextMessagePermissionWatcher::determinePermission() const
{
    if (m_textMessageType == TextMessageType::Issue) {
        // A local object that lives only for this question, hence no parent to own it.
        const CreateIssuesPermissionWatcher issues(m_roomId, requesterUserId(), engine(), nullptr);
        if (!issues.permission().isGranted())
            return issues.permission();
    }
    if (m_textMessageType == TextMessageType::Meeting) {
        // m_inDiscussion goes along, so a meeting posted as a reply is refused here, before the
        // sending right is read.
        const CreateMeetingsPermissionWatcher meetings(m_roomId, m_inDiscussion, requesterUserId(), engine(), nullptr);
        if (!meetings.permission().isGranted())
            return meetings.permission();
    }
    // No membership leaves every room right Denied.
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    // The flag selects the right that counts: posting into the main thread and replying in a
    // discussion are asked for separately.
    return Permission::grantedIf(permissions.canSendTextMessages(m_inDiscussion) == PermissionState::Granted);
}
