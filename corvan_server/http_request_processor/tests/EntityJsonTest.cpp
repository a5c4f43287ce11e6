/*
 * Builds entities with fixed values and compares their JSON forms with objects written out by
 * hand. Whole objects are compared in the main cases, so a key that is missing, renamed or added
 * fails a test, not just a wrong value. Two helpers supply the attachments and messages, and the
 * expected numbers below are theirs. No server or storage takes part: the conversion functions are
 * called directly.
 */
#include "EntityJson.h"

#include "Attachment.h"
#include "PermissionsFixture.h"
#include "Room.h"
#include "RoomPermissions.h"
#include "TextMessage.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <QJsonArray>
#include <QTest>

using namespace http_request_processor_impl;

namespace {

// Only even ids get true in their properties, which comes out as hasThumbnail: true for 6, false
// for 5. The name follows the id too, as in f6.txt.
Attachment attachmentOf(qint64 attachmentId, qint64 textMessageId, AttachmentState state,
                        const QByteArray &checksum = QByteArray::fromHex("A1B2"))
{
    return Attachment(attachmentId, textMessageId, 7, state, QStringLiteral("f%1.txt").arg(attachmentId), 12, checksum,
                      AttachmentProperties(attachmentId % 2 == 0), 100, 200);
}

// The issue and meeting properties are filled in whatever the type, so a regular message shows
// that the type, not the presence of the data, decides which of them reach the JSON.
TextMessage messageOf(TextMessageType type)
{
    TextMessageReadTimestamps readTimestamps;
    // Reader 30 goes in before reader 4, yet 4 is expected first in the JSON.
    readTimestamps.insert(30, 3000);
    readTimestamps.insert(4, 4000);
    const TextMessageProperties properties(TextMessagePriority::High, 555, readTimestamps, IssueType::Bug,
                                           IssueStatus::InProgress, FlatSet<qint64>({9, 2}),
                                           DateTimeDuration(7000, 3600000), 11, TextMessageUserReactions());
    return TextMessage(50, 4, 7, 0, type, TextMarkupType::TextMarkdown, QStringLiteral("hi"), properties, 100, 200);
}

} // namespace

// The JSON forms, key by key.
class EntityJsonTest : public QObject
{
    Q_OBJECT

private slots:
    void user()
    {
        // The display name is expected from the properties, not from the user name. The password
        // hash is given a value here and is absent from the expected object, so letting it out
        // would fail the comparison.
        const User user(8, QStringLiteral("jdoe"), QStringLiteral("hash"), UserStatus::Suspended, true,
                        PermissionsFixture::user(8).properties(), 100, 200);
        QCOMPARE(userToJson(user), QJsonObject({{"userId", 8},
                                                {"userName", "jdoe"},
                                                {"displayName", "First8 Last8"},
                                                {"status", "Suspended"},
                                                {"isAdmin", true},
                                                {"createdUtc", 100},
                                                {"lastModifiedUtc", 200}}));
    }

    void room()
    {
        const Room room(7, RoomType::Private, QStringLiteral("r"), RoomProperties(), 100, 200);
        // The flags differ from each other, so that isPinned is expected false between two that
        // are true and a mix-up with either would show.
        const UserToRoomRelation relation(4, 7, UserToRoomRelationProperties(true, true, false, true, RoomPermissions()));
        // The name shown is the one passed in, "Shown", not the room's own "r". Of the last
        // message only the id and the creation time are expected.
        QCOMPARE(roomToJson(room, relation, QStringLiteral("Shown"), 3, messageOf(TextMessageType::Regular)),
                 QJsonObject({{"roomId", 7},
                              {"roomType", "Private"},
                              {"displayName", "Shown"},
                              {"createdUtc", 100},
                              {"lastModifiedUtc", 200},
                              {"unreadMessageCount", 3},
                              {"isArchived", true},
                              {"isPinned", false},
                              {"isModerator", true},
                              {"lastMessage", QJsonObject{{"messageId", 50}, {"createdUtc", 100}}}}));
        // Not a member, no messages.
        const QJsonObject outside = roomToJson(room, UserToRoomRelation(), QStringLiteral("r"), 0, TextMessage());
        // With an empty message the key is left out altogether, while the three membership flags
        // stay in the object as false.
        QVERIFY(!outside.contains(QLatin1String("lastMessage")));
        QCOMPARE(outside.value(QLatin1String("isArchived")), QJsonValue(false));
        QCOMPARE(outside.value(QLatin1String("isPinned")), QJsonValue(false));
        QCOMPARE(outside.value(QLatin1String("isModerator")), QJsonValue(false));
    }

    void textMessage_data()
    {
        QTest::addColumn<int>("type");
        // Undefined stands for a key that must not be there, which is not the same as a null
        // value.
        QTest::addColumn<QJsonValue>("issueProperties");
        QTest::addColumn<QJsonValue>("meetingProperties");

        QTest::newRow("regular") << int(TextMessageType::Regular) << QJsonValue(QJsonValue::Undefined)
                                 << QJsonValue(QJsonValue::Undefined);
        // The assignees were given as 9 and 2 and are expected in ascending order.
        QTest::newRow("issue") << int(TextMessageType::Issue)
                               << QJsonValue(QJsonObject{{"type", "Bug"},
                                                         {"status", "InProgress"},
                                                         {"assignees", QJsonArray{2, 9}}})
                               << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("meeting") << int(TextMessageType::Meeting) << QJsonValue(QJsonValue::Undefined)
                                 << QJsonValue(QJsonObject{{"timeUtc", 7000}, {"duration", 3600000}});
    }

    // Only the message's own attachments that are ready for download are
    // listed, in list order; read marks come by ascending reader.
    void textMessage()
    {
        QFETCH(int, type);
        QFETCH(QJsonValue, issueProperties);
        QFETCH(QJsonValue, meetingProperties);

        // Of these four, 1 is still being uploaded and 2 belongs to message 51, so 3 and 4 remain.
        // Attachment 4 has no checksum and is listed all the same.
        const QList<Attachment> attachments{
            attachmentOf(3, 50, AttachmentState::ReadyForDownloadFromServerToClient),
            attachmentOf(1, 50, AttachmentState::UploadFromClientToServerInProgress),
            attachmentOf(2, 51, AttachmentState::ReadyForDownloadFromServerToClient),
            attachmentOf(4, 50, AttachmentState::ReadyForDownloadFromServerToClient, QByteArray()),
        };
        // The attachments are expected in the form attachmentToJson() gives them, which
        // attachment() checks by itself. The comment count is simply the number passed in, and
        // lastEditedUtc comes from the message's properties.
        QJsonObject expected{
            {"messageId", 50},
            {"userId", 4},
            {"roomId", 7},
            {"markupType", "TextMarkdown"},
            {"text", "hi"},
            {"priority", "High"},
            {"messageType", TextMessageType::fromInt(type).name()},
            {"parentMessageId", 0},
            {"readTimestamps", QJsonArray{QJsonObject{{"userId", 4}, {"readUtc", 4000}},
                                          QJsonObject{{"userId", 30}, {"readUtc", 3000}}}},
            {"createdUtc", 100},
            {"lastModifiedUtc", 200},
            {"lastEditedUtc", 555},
            {"attachments", QJsonArray{attachmentToJson(attachments.at(0)), attachmentToJson(attachments.at(3))}},
            {"commentCount", 5},
        };
        // Only the "issue" and "meeting" rows add a key here; the "regular" row compares the bare
        // object and so proves that both are absent.
        if (!issueProperties.isUndefined())
            expected.insert(QLatin1String("issueProperties"), issueProperties);
        if (!meetingProperties.isUndefined())
            expected.insert(QLatin1String("meetingProperties"), meetingProperties);
        QCOMPARE(textMessageToJson(messageOf(TextMessageType::fromInt(type)), attachments, 5), expected);
    }

    void unreadMessageHasNoReadMarks()
    {
        // Gives an empty array rather than null or nothing, so a client can always loop over it.
        QCOMPARE(readTimestampsToJson(TextMessageReadTimestamps()), QJsonArray());
    }

    void attachment()
    {
        // The checksum bytes were built from "A1B2" and come out as lower-case hex. The state is
        // written by name, also for an attachment that is not ready for download.
        QCOMPARE(attachmentToJson(attachmentOf(6, 50, AttachmentState::ChecksumVerificationOnServerSideMismatch)),
                 QJsonObject({{"attachmentId", 6},
                              {"textMessageId", 50},
                              {"roomId", 7},
                              {"attachmentState", "ChecksumVerificationOnServerSideMismatch"},
                              {"fileName", "f6.txt"},
                              {"fileSize", 12},
                              {"fileChecksum", "a1b2"},
                              {"hasThumbnail", true},
                              {"createdUtc", 100},
                              {"lastModifiedUtc", 200}}));
        // An empty checksum has to be an empty string. A missing key would read as Undefined here
        // and fail the comparison.
        QCOMPARE(attachmentToJson(attachmentOf(5, 50, AttachmentState::Initial, QByteArray()))
                     .value(QLatin1String("fileChecksum")),
                 QJsonValue(QString()));
    }

    // Each permission reaches its own key, and only a granted one is true.
    void roomPermissions()
    {
        // The order matters: entry i is paired with entry i of permissions_text::allRoomFields(),
        // so a new permission has to be added at the same position in both.
        const QStringList keys{"canSendMessagesInMainThread",
                               "canSendMessagesInDiscussion",
                               "canEditOrDeleteOwnMessagesInMainThread",
                               "canEditOrDeleteOwnMessagesInDiscussion",
                               "canAttachOrDeleteFilesInOwnMessagesInMainThread",
                               "canAttachOrDeleteFilesInOwnMessagesInDiscussion",
                               "canSendFilesIntoRoomInMainThread",
                               "canSendFilesIntoRoomInDiscussion",
                               "canReactToMessagesWithEmojiInMainThread",
                               "canReactToMessagesWithEmojiInDiscussion",
                               "canChangePropertiesOfUnrelatedIssues",
                               "canRecordMeetings",
                               "canUseIntercom",
                               "canIntercomListen",
                               "canIntercomTalk",
                               "canIntercomWatchVideo",
                               "canIntercomStreamVideo",
                               "canShareScreen",
                               "canSendNudge",
                               "uiCanSeeWhoReadMessageInMainThread",
                               "uiCanSeeWhoReadMessageInDiscussion",
                               "uiCanSeeRoomSidebar",
                               "canCreateIssues",
                               "canCreateMeetings"};
        // Collects the keys whose value is the boolean true, so a number or text would not count
        // as granted.
        const auto trueKeys = [](const QJsonObject &json) {
            QStringList result;
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (it.value() == QJsonValue(true))
                    result.append(it.key());
            }
            return result;
        };
        // Inherited and Denied both have to come out as false, with all 24 keys still present.
        for (const PermissionState fill : {PermissionState::Inherited, PermissionState::Denied}) {
            const QJsonObject none = roomPermissionsToJson(permissions_text::room(QString(), fill));
            QCOMPARE(none.size(), 24);
            QCOMPARE(trueKeys(none), QStringList());
        }
        // For i = 0, granting the first field alone must turn on canSendMessagesInMainThread and
        // nothing else. A key wired to another field fails in its own round.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString field = permissions_text::allRoomFields().at(i);
            QCOMPARE(trueKeys(roomPermissionsToJson(permissions_text::room(field + QLatin1String("=G")))),
                     QStringList{keys.at(i)});
            // The reverse check: everything granted but one field, which is inherited. Its key
            // must be false and the other 24 - 1 = 23 true, so a key that is tied to two fields
            // shows up as well.
            const QJsonObject allButOne =
                roomPermissionsToJson(permissions_text::room(field + QLatin1String("=I"), PermissionState::Granted));
            QCOMPARE(allButOne.value(keys.at(i)), QJsonValue(false));
            QCOMPARE(trueKeys(allButOne).size(), 23);
        }
    }
};

// Needs no GUI application, as nothing here draws or handles images.
QTEST_GUILESS_MAIN(EntityJsonTest)

#include "EntityJsonTest.moc"
