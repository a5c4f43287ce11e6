/*
 * Turns the server's entities into the JSON objects of the web API. The functions only read their
 * arguments and look nothing up, so values that an entity does not hold itself, such as counts or
 * a room's display name, are passed in by the caller. A text message pulls in the helpers for read
 * timestamps, issue properties and attachments. Times are UTC milliseconds written as numbers,
 * enumerations are written by name, and binary data as hex.
 */
#include "EntityJson.h"

#include "Attachment.h"
#include "Room.h"
#include "RoomPermissions.h"
#include "TextMessage.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <array>
#include <utility>

namespace http_request_processor_impl {

// The fields are picked one by one, which keeps the password hash out of the answer. A field added
// to User does not appear here until it is listed.
QJsonObject userToJson(const User &user)
{
    return QJsonObject{
        {QStringLiteral("userId"), user.userId()},
        {QStringLiteral("userName"), user.userName()},
        {QStringLiteral("displayName"), user.displayName()},
        {QStringLiteral("status"), user.status().name()},
        {QStringLiteral("isAdmin"), user.isAdmin()},
        {QStringLiteral("createdUtc"), user.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), user.lastModifiedUtcMillis()},
    };
}

// The relation belongs to the user the answer is for, so the same room can give different flags to
// different members.
QJsonObject roomToJson(const Room &room, const UserToRoomRelation &relation, const QString &displayName,
                       int unreadMessageCount, const TextMessage &lastMessage)
{
    // A null relation holds default properties: every flag false.
    const UserToRoomRelationProperties &membership = relation.properties();
    QJsonObject json{
        {QStringLiteral("roomId"), room.roomId()},
        {QStringLiteral("roomType"), room.roomType().name()},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("createdUtc"), room.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), room.lastModifiedUtcMillis()},
        {QStringLiteral("unreadMessageCount"), unreadMessageCount},
        {QStringLiteral("isArchived"), !relation.isNull() && membership.isArchived()},
        {QStringLiteral("isPinned"), !relation.isNull() && membership.isPinned()},
        {QStringLiteral("isModerator"), !relation.isNull() && membership.isModerator()},
    };
    // With no last message the key is left out altogether, not written as null. Only the id and
    // the time are given; the text is not.
    if (!lastMessage.isNull())
        json.insert(QStringLiteral("lastMessage"),
                    QJsonObject{{QStringLiteral("messageId"), lastMessage.textMessageId()},
                                {QStringLiteral("createdUtc"), lastMessage.createdUtcMillis()}});
    return json;
}

// The attachments may belong to several messages, because those of other messages are skipped
// below. A caller can therefore pass one list for a whole batch.
QJsonObject textMessageToJson(const TextMessage &textMessage, const QList<Attachment> &attachments,
                              int commentCount)
{
    const TextMessageProperties &properties = textMessage.properties();
    QJsonObject json{
        {QStringLiteral("messageId"), textMessage.textMessageId()},
        {QStringLiteral("userId"), textMessage.userId()},
        {QStringLiteral("roomId"), textMessage.roomId()},
        {QStringLiteral("markupType"), textMessage.textMarkupType().name()},
        {QStringLiteral("text"), textMessage.text()},
        {QStringLiteral("priority"), properties.priority().name()},
        {QStringLiteral("messageType"), textMessage.textMessageType().name()},
        {QStringLiteral("parentMessageId"), textMessage.parentTextMessageId()},
        {QStringLiteral("readTimestamps"), readTimestampsToJson(properties.textMessageReadTimestamps())},
        {QStringLiteral("createdUtc"), textMessage.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), textMessage.lastModifiedUtcMillis()},
        {QStringLiteral("lastEditedUtc"), properties.lastEditedUtcMillis()},
        {QStringLiteral("commentCount"), commentCount},
    };
    // The key exists for issues only, so a reader has to look at "messageType" before expecting
    // it.
    if (textMessage.textMessageType() == TextMessageType::Issue)
        json.insert(QStringLiteral("issueProperties"), issuePropertiesToJson(properties));
    // Likewise present for meetings only; the duration is in milliseconds, like the start time.
    if (textMessage.textMessageType() == TextMessageType::Meeting)
        json.insert(QStringLiteral("meetingProperties"),
                    QJsonObject{{QStringLiteral("timeUtc"), properties.dateTimeDuration().dateTimeUtcMillis()},
                                {QStringLiteral("duration"), properties.dateTimeDuration().durationMillis()}});
    QJsonArray attachmentsJson;
    for (const Attachment &attachment : attachments) {
        // Two conditions must hold: the attachment is this message's, and the server has it ready
        // for download. For message 5, a list with one ready file of message 5, one unready file
        // of message 5 and one ready file of message 6 gives a single entry.
        if (attachment.textMessageId() == textMessage.textMessageId()
            && attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
            attachmentsJson.append(attachmentToJson(attachment));
    }
    // Inserted even when nothing matched, so a reader finds an empty array and not a missing key.
    json.insert(QStringLiteral("attachments"), attachmentsJson);
    return json;
}

// An array of pairs and not an object keyed by user, since JSON object keys are strings and the
// ids stay numbers this way. With no readers the array is empty.
QJsonArray readTimestampsToJson(const TextMessageReadTimestamps &readTimestamps)
{
    QJsonArray json;
    for (auto it = readTimestamps.begin(); it != readTimestamps.end(); ++it)
        json.append(QJsonObject{{QStringLiteral("userId"), it.key()}, {QStringLiteral("readUtc"), it.value()}});
    return json;
}

// Does not check that the properties belong to an issue; textMessageToJson makes that check before
// it calls.
QJsonObject issuePropertiesToJson(const TextMessageProperties &properties)
{
    QJsonArray assignees;
    for (const qint64 userId : properties.issueAssignees().list())
        assignees.append(userId);
    return QJsonObject{
        {QStringLiteral("type"), properties.issueType().name()},
        {QStringLiteral("status"), properties.issueStatus().name()},
        {QStringLiteral("assignees"), assignees},
    };
}

// Writes an attachment in whatever state it is; leaving out those not ready is up to the caller,
// as textMessageToJson does. The checksum is raw bytes, which JSON cannot hold, hence the hex.
QJsonObject attachmentToJson(const Attachment &attachment)
{
    return QJsonObject{
        {QStringLiteral("attachmentId"), attachment.attachmentId()},
        {QStringLiteral("textMessageId"), attachment.textMessageId()},
        {QStringLiteral("roomId"), attachment.roomId()},
        {QStringLiteral("attachmentState"), attachment.attachmentState().name()},
        {QStringLiteral("fileName"), attachment.fileName()},
        {QStringLiteral("fileSize"), attachment.fileSize()},
        {QStringLiteral("fileChecksum"), QString::fromLatin1(attachment.fileChecksum().toHex())},
        {QStringLiteral("hasThumbnail"), attachment.properties().hasThumbnail()},
        {QStringLiteral("createdUtc"), attachment.createdUtcMillis()},
        {QStringLiteral("lastModifiedUtc"), attachment.lastModifiedUtcMillis()},
    };
}

QJsonObject roomPermissionsToJson(const RoomPermissions &permissions)
{
    using Getter = PermissionState (RoomPermissions::*)() const;
    // Pairs each JSON key with the getter that answers it. The keys are what clients read and
    // differ from some getter names ("Messages" against "TextMessages"), so renaming a getter must
    // not change its key. The array size has to follow the number of rows: too many rows do not
    // compile, while too few leave null getters that the loop below would call.
    static const std::array<std::pair<const char *, Getter>, 24> keys = {{
        {"canSendMessagesInMainThread", &RoomPermissions::canSendTextMessagesInMainThread},
        {"canSendMessagesInDiscussion", &RoomPermissions::canSendTextMessagesInDiscussion},
        {"canEditOrDeleteOwnMessagesInMainThread", &RoomPermissions::canEditOrDeleteOwnTextMessagesInMainThread},
        {"canEditOrDeleteOwnMessagesInDiscussion", &RoomPermissions::canEditOrDeleteOwnTextMessagesInDiscussion},
        {"canAttachOrDeleteFilesInOwnMessagesInMainThread",
         &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInMainThread},
        {"canAttachOrDeleteFilesInOwnMessagesInDiscussion",
         &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessagesInDiscussion},
        {"canSendFilesIntoRoomInMainThread", &RoomPermissions::canSendFilesIntoRoomInMainThread},
        {"canSendFilesIntoRoomInDiscussion", &RoomPermissions::canSendFilesIntoRoomInDiscussion},
        {"canReactToMessagesWithEmojiInMainThread", &RoomPermissions::canReactToTextMessagesWithEmojiInMainThread},
        {"canReactToMessagesWithEmojiInDiscussion", &RoomPermissions::canReactToTextMessagesWithEmojiInDiscussion},
        {"canChangePropertiesOfUnrelatedIssues", &RoomPermissions::canChangePropertiesOfUnrelatedIssues},
        {"canRecordMeetings", &RoomPermissions::canRecordMeetings},
        {"canUseIntercom", &RoomPermissions::canUseIntercom},
        {"canIntercomListen", &RoomPermissions::canIntercomListen},
        {"canIntercomTalk", &RoomPermissions::canIntercomTalk},
        {"canIntercomWatchVideo", &RoomPermissions::canIntercomWatchVideo},
        {"canIntercomStreamVideo", &RoomPermissions::canIntercomStreamVideo},
        {"canShareScreen", &RoomPermissions::canShareScreen},
        {"canSendNudge", &RoomPermissions::canSendNudge},
        {"uiCanSeeWhoReadMessageInMainThread", &RoomPermissions::uiCanSeeWhoReadTextMessageInMainThread},
        {"uiCanSeeWhoReadMessageInDiscussion", &RoomPermissions::uiCanSeeWhoReadTextMessageInDiscussion},
        {"uiCanSeeRoomSidebar", &RoomPermissions::uiCanSeeRoomSidebar},
        {"canCreateIssues", &RoomPermissions::canCreateIssues},
        {"canCreateMeetings", &RoomPermissions::canCreateMeetings},
    }};
    QJsonObject json;
    // Every state other than Granted becomes false, so the client gets a plain boolean for each
    // key and cannot tell why a right is missing.
    for (const auto &[key, getter] : keys)
        json.insert(QLatin1String(key), (permissions.*getter)() == PermissionState::Granted);
    return json;
}

} // namespace http_request_processor_impl
