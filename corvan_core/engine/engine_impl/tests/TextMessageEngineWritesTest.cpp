/*
 * Checks what the write methods of TextMessageEngine store, announce and log, starting from a
 * small scene of rooms, discussions and attachments. In the writes table one call runs on a fresh
 * scene, and then the log, the order of events, the rows left and the attachments left are
 * compared with the table row. The slots after it cover what fixed texts cannot express: times
 * drawn from the clock, read marks and their data items, and cascades over looped or very long
 * reply chains or with a subscriber that deletes in between. Where an EventLog is used, it is
 * created after the scene is stored, so its list holds only what follows.
 */
#include "AttachmentEngine.h"
#include "EngineFixture.h"
#include "LocalDataItemEngine.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QTest>

#include <limits>

using MessageWrite = std::function<void(TextMessageEngine *)>;
// QTest carries table values in a QVariant, which needs the function type declared as a metatype.
Q_DECLARE_METATYPE(MessageWrite)
// The n-th of a run of changes to message 40.
using MessageChange = std::function<void(TextMessageEngine *, int)>;
Q_DECLARE_METATYPE(MessageChange)

namespace {

using F = EngineFixture;

// Users 1, 2, 3; rooms 10 and 11. In room 10: top-level 40 with replies 41
// (attachment 30) and 42, attachment 31 on 40 itself; top-level 43; top-level
// 60 with reply 61; top-level 70 with reply 71 (attachment 34). In room 11:
// top-level 50 (attachment 32).
void addMessageScene(EngineFixture &fixture)
{
    // No user is made a member of a room here; the tests that depend on a membership add it
    // themselves.
    for (qint64 userId : {1, 2, 3})
        fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
    fixture.addRoom(10);
    fixture.addRoom(11);
    // Arguments are id, author, room and, for a reply, the parent; without a parent the row is
    // stored with 0, as in "40:1:10:0".
    fixture.addTextMessage(40, 1, 10);
    fixture.addTextMessage(41, 2, 10, 40);
    fixture.addTextMessage(42, 1, 10, 40);
    fixture.addTextMessage(43, 1, 10);
    fixture.addTextMessage(50, 2, 11);
    fixture.addTextMessage(60, 1, 10);
    fixture.addTextMessage(61, 2, 10, 60);
    fixture.addTextMessage(70, 1, 10);
    fixture.addTextMessage(71, 2, 10, 70);
    // Arguments are attachment, message and room. Messages 43 and 60 stay without attachments,
    // also among their replies, so the update rows can move them.
    fixture.addAttachment(30, 41, 10);
    fixture.addAttachment(31, 40, 10);
    fixture.addAttachment(32, 50, 11);
    fixture.addAttachment(34, 71, 10);
}

// One text per row in the form id:author:room:parent. The list must stay sorted, because the
// cascade tests compare it directly with fixture.textMessages(). It has to be kept in step with
// addMessageScene.
const QStringList SceneMessages{"40:1:10:0", "41:2:10:40", "42:1:10:40", "43:1:10:0",
                                "50:2:11:0", "60:1:10:0", "61:2:10:60", "70:1:10:0", "71:2:10:70"};

// The list is taken by value, so the shared SceneMessages stays as it is. An item that is not in
// the list is passed over silently.
QStringList without(QStringList list, const QStringList &removed)
{
    for (const QString &item : removed)
        list.removeAll(item);
    return list;
}

// The old text must be in the list: indexOf gives -1 for a missing one, which is no valid index.
// Sorting afterwards keeps the list comparable with the stored rows.
QStringList replaced(QStringList list, const QString &before, const QString &after)
{
    list[list.indexOf(before)] = after;
    list.sort();
    return list;
}

} // namespace

// Each test builds its own EngineFixture, so no table row or slot sees the writes of another.
class TextMessageEngineWritesTest : public QObject
{
    Q_OBJECT

private slots:
    // A message needs its author and room; a reply hangs under a top-level
    // message of its own room. A refusal writes nothing and announces
    // nothing; changing a message's keys or parent is checked in full before
    // the old row goes, and refused where it would take attachments along.
    void writes_data()
    {
        // Streamed values must follow this column order. The last column names only the
        // attachments the write deletes; writes() expects the others to remain.
        QTest::addColumn<MessageWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("messagesAfter");
        QTest::addColumn<QList<qint64>>("attachmentsGone");

        const QStringList none;
        const QList<qint64> noAttachmentGone;
        // A refused single create logs this line after the reason. The batch rows below show that
        // a refusal within a batch logs the reason alone.
        const QString refusedCreate = QStringLiteral("debug doCreateTextMessage failed");

        // A single create is announced as "created newly", a batch as "created", so the two stay
        // distinguishable to subscribers.
        QTest::newRow("create") << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 11)); })
                                << QStringList{"messages created newly 44:3:11:0"} << none
                                << SceneMessages + QStringList{"44:3:11:0"} << noAttachmentGone;
        QTest::newRow("create a reply") << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 10, 43)); })
                                        << QStringList{"messages created newly 44:3:10:43"} << none
                                        << SceneMessages + QStringList{"44:3:10:43"} << noAttachmentGone;
        // The id alone decides: the new message names another author and room than the stored 43,
        // which stays untouched.
        QTest::newRow("create with a taken id")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(43, 3, 11)); }) << none
            << QStringList{"critical TextMessage already exists with textMessageId=43.", refusedCreate}
            << SceneMessages << noAttachmentGone;
        // User 99 and room 98 are both missing, but only the user is logged, so the author is
        // checked first and the first failure ends the checks.
        QTest::newRow("create without author and room names the author")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 99, 98)); }) << none
            << QStringList{"critical User not found by userId=99.", refusedCreate} << SceneMessages
            << noAttachmentGone;
        QTest::newRow("create in a missing room")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 98)); }) << none
            << QStringList{"critical Room not found by roomId=98.", refusedCreate} << SceneMessages
            << noAttachmentGone;
        QTest::newRow("create a reply to a missing message")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 10, 99)); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=99.", refusedCreate} << SceneMessages
            << noAttachmentGone;
        // Message 41 is itself a reply to 40. Discussions are one level deep, so nothing may hang
        // below it.
        QTest::newRow("create a reply to a reply")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 10, 41)); }) << none
            << QStringList{"critical Top level TextMessage expected by textMessageId=41.", refusedCreate}
            << SceneMessages << noAttachmentGone;
        // Parent 50 exists and is top level, but it lies in room 11 while the new message is meant
        // for room 10.
        QTest::newRow("create a reply to a message of another room")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 10, 50)); }) << none
            << QStringList{"critical Parent TextMessage is in another room, parentTextMessageId= 50", refusedCreate}
            << SceneMessages << noAttachmentGone;
        // Message 44 is not stored yet, and still the line is not the "not found" one: the check
        // for its own id comes before the parent is looked up.
        QTest::newRow("create a message as its own parent")
            << MessageWrite([](auto *e) { e->createTextMessage(F::textMessage(44, 3, 10, 44)); }) << none
            << QStringList{"critical TextMessage cannot be its own parent, textMessageId= 44", refusedCreate}
            << SceneMessages << noAttachmentGone;

        // The row texts leave out the message text, so the versions before and after read the
        // same. Author, room and parent are unchanged, hence a plain update without a deletion.
        QTest::newRow("update") << MessageWrite([](auto *e) {
            e->updateTextMessage(F::textMessage(43, 1, 10, 0, QStringLiteral("edited")));
        }) << QStringList{"messages updated 43:1:10:0 from 43:1:10:0"}
                                << none << SceneMessages << noAttachmentGone;
        QTest::newRow("update of a missing message")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(44, 1, 10)); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=44."} << SceneMessages << noAttachmentGone;
        // A new room means the old row is deleted and a new one stored. Subscribers see the
        // deletion first, and the update that follows still carries the old version after "from".
        QTest::newRow("update into another room")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(43, 1, 11)); })
            << QStringList{"message deleted 43:1:10:0", "messages updated 43:1:11:0 from 43:1:10:0"}
            << QStringList{"warning TextMessage database keys or parent changed"}
            << replaced(SceneMessages, "43:1:10:0", "43:1:11:0") << noAttachmentGone;
        // Message 43 has no replies of its own, so it can become a reply itself without losing
        // any.
        QTest::newRow("update into a discussion")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(43, 1, 10, 60)); })
            << QStringList{"message deleted 43:1:10:0", "messages updated 43:1:10:60 from 43:1:10:0"}
            << QStringList{"warning TextMessage database keys or parent changed"}
            << replaced(SceneMessages, "43:1:10:0", "43:1:10:60") << noAttachmentGone;
        // Deleting the old row of 60 takes its reply 61 along, and 61 is not stored again under
        // the moved message. The expected rows therefore lack it.
        QTest::newRow("update moves the replies' cascade first")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(60, 1, 11)); })
            << QStringList{"message deleted 61:2:10:60", "message deleted 60:1:10:0",
                           "messages updated 60:1:11:0 from 60:1:10:0"}
            << QStringList{"warning TextMessage database keys or parent changed"}
            << replaced(without(SceneMessages, {"61:2:10:60"}), "60:1:10:0", "60:1:11:0") << noAttachmentGone;
        // Only the reason is logged, without the warning of the rows above, and 43 is still there.
        // The room is looked up before the old row is deleted; in the reverse order the message
        // would be lost.
        QTest::newRow("update into a missing room leaves the message")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(43, 1, 98)); }) << none
            << QStringList{"critical Room not found by roomId=98."} << SceneMessages << noAttachmentGone;
        QTest::newRow("update to another author who is missing")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(43, 99, 10)); }) << none
            << QStringList{"critical User not found by userId=99."} << SceneMessages << noAttachmentGone;
        // Message 43 is stored, is top level and lies in the right room, so it would meet the
        // other rules for a parent. Only the check for its own id can refuse it.
        QTest::newRow("update as its own parent")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(43, 1, 10, 43)); }) << none
            << QStringList{"critical TextMessage cannot be its own parent, textMessageId= 43"} << SceneMessages
            << noAttachmentGone;
        // Reply 61 would go with the old row of 60, leaving the new row with a parent that no
        // longer exists. The rule that a parent must be top level prevents this.
        QTest::newRow("update under one of its own replies")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(60, 1, 10, 61)); }) << none
            << QStringList{"critical Top level TextMessage expected by textMessageId=61."} << SceneMessages
            << noAttachmentGone;
        // Moving 50 would delete its old row and attachment 32 with it, so the whole update is
        // refused.
        QTest::newRow("update would delete its attachment")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(50, 2, 10)); }) << none
            << QStringList{"critical TextMessage with attachments cannot change its database keys or parent, "
                           "textMessageId= 50"}
            << SceneMessages << noAttachmentGone;
        // Message 70 has no attachment itself; 34 hangs on its reply 71. The check therefore has
        // to look at the replies as well, because they go in the same cascade.
        QTest::newRow("update would delete a reply's attachment")
            << MessageWrite([](auto *e) { e->updateTextMessage(F::textMessage(70, 1, 11)); }) << none
            << QStringList{"critical TextMessage with attachments cannot change its database keys or parent, "
                           "textMessageId= 70"}
            << SceneMessages << noAttachmentGone;

        // The list names 44, 43 and 60 in this order. Moving 60 deletes 61 and its own old row
        // first; then one event announces 44 and 60 as created and a second one 43 as updated. A
        // moved message counts as created because its old row was already announced as deleted.
        QTest::newRow("batch: created before updated, moves among the created") << MessageWrite([](auto *e) {
            e->createOrUpdateTextMessages({F::textMessage(44, 3, 11), F::textMessage(43, 1, 10, 0, "edited"),
                                           F::textMessage(60, 1, 11)});
        }) << QStringList{"message deleted 61:2:10:60", "message deleted 60:1:10:0",
                          "messages created 44:3:11:0 60:1:11:0", "messages updated 43:1:10:0 from 43:1:10:0"}
                                                                                << QStringList{"warning TextMessage database keys or parent changed"}
                                                                                << replaced(without(SceneMessages, {"61:2:10:60"}), "60:1:10:0", "60:1:11:0")
                                                                                       + QStringList{"44:3:11:0"}
                                                                                << noAttachmentGone;
        // Message 44 has an unknown author and is skipped, while 45 after it is stored. The event
        // lists only what was written.
        QTest::newRow("batch goes on after a refusal") << MessageWrite([](auto *e) {
            e->createOrUpdateTextMessages({F::textMessage(44, 99, 10), F::textMessage(45, 3, 10)});
        }) << QStringList{"messages created 45:3:10:0"}
                                                       << QStringList{"critical User not found by userId=99."}
                                                       << SceneMessages + QStringList{"45:3:10:0"} << noAttachmentGone;
        // With nothing written there is no event either, not even one with an empty list.
        QTest::newRow("batch entirely refused")
            << MessageWrite([](auto *e) { e->createOrUpdateTextMessages({F::textMessage(44, 3, 98)}); }) << none
            << QStringList{"critical Room not found by roomId=98."} << SceneMessages << noAttachmentGone;
        QTest::newRow("batch of nothing") << MessageWrite([](auto *e) { e->createOrUpdateTextMessages({}); }) << none
                                          << none << SceneMessages << noAttachmentGone;

        // Replies first (each with its attachments), then the message's own
        // attachments, then the message.
        QTest::newRow("delete") << MessageWrite([](auto *e) { e->deleteTextMessageByTextMessageId(40); })
                                << QStringList{"attachment deleted 30 of 41", "message deleted 41:2:10:40",
                                               "message deleted 42:1:10:40", "attachment deleted 31 of 40",
                                               "message deleted 40:1:10:0"}
                                << none << without(SceneMessages, {"40:1:10:0", "41:2:10:40", "42:1:10:40"})
                                << QList<qint64>{30, 31};
        // Attachment 30 goes before the message it belongs to. Top-level 40 and the other reply,
        // 42, stay.
        QTest::newRow("delete a reply") << MessageWrite([](auto *e) { e->deleteTextMessageByTextMessageId(41); })
                                        << QStringList{"attachment deleted 30 of 41", "message deleted 41:2:10:40"}
                                        << none << without(SceneMessages, {"41:2:10:40"}) << QList<qint64>{30};
        QTest::newRow("delete a missing message")
            << MessageWrite([](auto *e) { e->deleteTextMessageByTextMessageId(44); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=44."} << SceneMessages << noAttachmentGone;
        // The messages of user 2 go in id order. Three of them are replies under messages of user
        // 1, and those parents 40, 60 and 70 stay.
        QTest::newRow("delete by author") << MessageWrite([](auto *e) { e->deleteTextMessagesByUserId(2); })
                                          << QStringList{"attachment deleted 30 of 41", "message deleted 41:2:10:40",
                                                         "attachment deleted 32 of 50", "message deleted 50:2:11:0",
                                                         "message deleted 61:2:10:60", "attachment deleted 34 of 71",
                                                         "message deleted 71:2:10:70"}
                                          << none
                                          << without(SceneMessages, {"41:2:10:40", "50:2:11:0", "61:2:10:60", "71:2:10:70"})
                                          << QList<qint64>{30, 32, 34};
        // Replies that went with their top-level message are not looked for again.
        QTest::newRow("delete by room") << MessageWrite([](auto *e) { e->deleteTextMessagesByRoomId(10); })
                                        << QStringList{"attachment deleted 30 of 41", "message deleted 41:2:10:40",
                                                       "message deleted 42:1:10:40", "attachment deleted 31 of 40",
                                                       "message deleted 40:1:10:0", "message deleted 43:1:10:0",
                                                       "message deleted 61:2:10:60", "message deleted 60:1:10:0",
                                                       "attachment deleted 34 of 71", "message deleted 71:2:10:70",
                                                       "message deleted 70:1:10:0"}
                                        << none << QStringList{"50:2:11:0"} << QList<qint64>{30, 31, 34};
        // Both ends of the range count. Reply 61 lies outside it but goes with its parent 60,
        // whereas reply 42 goes alone because its parent 40 is below the range.
        QTest::newRow("delete by room and range")
            << MessageWrite([](auto *e) { e->deleteTextMessagesByRoomIdAndRange(10, EntityIdRange(42, 60)); })
            << QStringList{"message deleted 42:1:10:40", "message deleted 43:1:10:0", "message deleted 61:2:10:60",
                           "message deleted 60:1:10:0"}
            << none << without(SceneMessages, {"42:1:10:40", "43:1:10:0", "60:1:10:0", "61:2:10:60"})
            << noAttachmentGone;
    }

    void writes()
    {
        QFETCH(MessageWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, messagesAfter);
        QFETCH(QList<qint64>, attachmentsGone);

        EngineFixture fixture;
        addMessageScene(fixture);
        // describeEvent turns an event into the short text used in the table, so that order and
        // content are compared together.
        EventLog eventLog(fixture.engine.get(), describeEvent);
        {
            // The capture ends with this block, so it covers the write alone and not the lookups
            // made by the checks below.
            LogCapture capture;
            write(fixture.engine->textMessageEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        // The table appends new rows at the end, for instance "44:3:11:0" after "71:2:10:70", so
        // the expected list has to be sorted before it is compared.
        messagesAfter.sort();
        QCOMPARE(fixture.textMessages(), messagesAfter);
        // These are the four attachments of the scene; a new one in addMessageScene has to be
        // added here and in the count below.
        QList<qint64> attachmentsLeft{30, 31, 32, 34};
        for (qint64 gone : attachmentsGone)
            attachmentsLeft.removeAll(gone);
        QCOMPARE(fixture.attachments({30, 31, 32, 34}).size(), attachmentsLeft.size());
        // The count alone would not tell which attachments are left, so each expected one is
        // looked up by its id.
        for (qint64 attachmentId : attachmentsLeft)
            QVERIFY(!fixture.engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull());
    }

    // The short form draws the id, stamps now as created, modified and
    // edited time, and makes the author the first reader; a refusal hands
    // out no id.
    void createFromParts()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        EventLog eventLog(fixture.engine.get(), describeEvent);
        // A read mark of user 2 is handed in on purpose: it must not survive, since only the
        // author may appear as a reader.
        TextMessageReadTimestamps someoneElse;
        someoneElse.insert(2, 5);
        // The edited time 7 is likewise a value the engine has to replace with its own.
        const TextMessageProperties properties(TextMessagePriority::Normal, 7, someoneElse, IssueType::Task,
                                               IssueStatus::Backlog, {}, DateTimeDuration(), -1, {});

        // The engine reads the clock itself, so the test can only bracket the time between two
        // readings of its own.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 textMessageId = engine->createTextMessage(3, 10, 43, TextMessageType::Regular,
                                                               TextMarkupType::TextPlain, QStringLiteral("hi"), properties);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(textMessageId > 0);
        const TextMessage stored = engine->findTextMessageByTextMessageId(textMessageId);
        QCOMPARE(F::textMessageText(stored), QStringLiteral("%1:3:10:43").arg(textMessageId));
        QCOMPARE(stored.text(), QStringLiteral("hi"));
        // The created time serves as the reference. The other times must equal it exactly, so a
        // second reading of the clock for one of them could fail the test.
        const qint64 now = stored.createdUtcMillis();
        QVERIFY(now >= before && now <= after);
        QCOMPARE(stored.lastModifiedUtcMillis(), now);
        QCOMPARE(stored.properties().lastEditedUtcMillis(), now);
        // A size of 1 shows that the mark of user 2 was dropped; the next line shows that the
        // remaining one belongs to author 3.
        QCOMPARE(stored.properties().textMessageReadTimestamps().size(), 1);
        QCOMPARE(stored.properties().textMessageReadTimestamps().value(3, -1), now);
        QCOMPARE(eventLog.events(), QStringList{"messages created newly " + F::textMessageText(stored)});

        LogCapture capture;
        // Room 98 does not exist. The return value 0 tells the caller that nothing was stored, as
        // a stored message gets an id above 0.
        QCOMPARE(engine->createTextMessage(3, 98, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("lost"), properties),
                 0);
        QCOMPARE(capture.lines(),
                 (QStringList{"critical Room not found by roomId=98.", "debug doCreateTextMessage failed"}));
        // Still only the event of the first create.
        QCOMPARE(eventLog.events().size(), 1);
    }

    // A client's parent not above 0 asks for a top-level message: it is
    // stored as one, so the room's pages list it and clearing the room's
    // history takes it.
    void createTopLevelWithParentBelowOne_data()
    {
        QTest::addColumn<qint64>("parentTextMessageId");
        // The ordinary way to ask for a top-level message; the rows below must end up the same as
        // this one.
        QTest::newRow("0") << qint64(0);
        QTest::newRow("-1") << qint64(-1);
        // A check for -1 alone would let this value through.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min();
    }

    void createTopLevelWithParentBelowOne()
    {
        QFETCH(qint64, parentTextMessageId);

        EngineFixture fixture;
        addMessageScene(fixture);
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        const qint64 textMessageId =
            engine->createTextMessage(3, 10, parentTextMessageId, TextMessageType::Regular, TextMarkupType::TextPlain,
                                      QStringLiteral("hi"), TextMessageProperties());
        QVERIFY(textMessageId > 0);
        // Parent 0 and start id 0 ask for the room's top-level messages from the beginning. The
        // limit of 100 is far above the size of the scene, so a missing id cannot be a matter of
        // paging.
        const TextMessageSet page = engine->textMessagesAfter(10, 0, 0, 100);
        QList<qint64> pageIds;
        for (const TextMessage &listed : page.textMessages())
            pageIds.append(listed.textMessageId());
        QVERIFY(pageIds.contains(textMessageId));

        // The range reaches from 0 to the highest time, so the creation time, whatever the clock
        // gave, cannot keep the message from being cleared.
        fixture.engine->roomEngine()->clearChatHistory(10, TimeRange(0, std::numeric_limits<qint64>::max()));
        QVERIFY(engine->findTextMessageByTextMessageId(textMessageId).isNull());
    }

    // Read marks go only on messages of the reader's rooms, never later
    // than now and never below 0; one event for all that were written.
    void setReadTimestamps()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        // User 3 is in room 10 only, which makes message 50 in room 11 the one refused for its
        // room.
        fixture.addMembers({"3:10"});
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        EventLog eventLog(fixture.engine.get(), describeEvent);

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        {
            LogCapture capture;
            // One id for each case: 40 has a past time and keeps it, 41 is an hour ahead and is
            // cut to now, 42 is negative and is raised to 0, 50 is in a room the reader is not in,
            // and 98 and 99 do not exist. The refused ids do not stop the others from being
            // written.
            engine->setTextMessageReadTimestamps(
                3, {{40, 1234}, {41, before + 3600000}, {42, -5}, {50, 1234}, {98, 1234}, {99, 1234}});
            // One line per kind of refusal, however many ids it covers.
            QCOMPARE(capture.lines(),
                     (QStringList{"critical TextMessage not found by textMessageId=98. (2 of the ids not found)",
                                  "critical Cannot set 1 read timestamps (the first of text message 50) because the "
                                  "reader is not related to the rooms in which the text messages are located."}));
        }
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // The three written messages share one event, which holds their new versions first and the
        // old ones after "from".
        QCOMPARE(eventLog.events(),
                 QStringList{"messages updated 40:1:10:0 41:2:10:40 42:1:10:40 from 40:1:10:0 41:2:10:40 42:1:10:40"});
        // The default -1 stands for no mark. It has to differ from 0, which is a real mark on
        // message 42.
        auto readBy3 = [engine](qint64 textMessageId) {
            return engine->findTextMessageByTextMessageId(textMessageId).properties().textMessageReadTimestamps().value(
                3, -1);
        };
        QCOMPARE(readBy3(40), 1234);
        QVERIFY(readBy3(41) >= before && readBy3(41) <= after);
        QCOMPARE(readBy3(42), 0);
        QCOMPARE(readBy3(50), -1);
        // Reading moves the modification time, so clients notice the new version, but it is not an
        // edit: the edited time stays 0.
        const TextMessage marked = engine->findTextMessageByTextMessageId(40);
        QVERIFY(marked.lastModifiedUtcMillis() >= before && marked.lastModifiedUtcMillis() <= after);
        QCOMPARE(marked.properties().lastEditedUtcMillis(), 0);

        // A mark the message holds already writes nothing and announces
        // nothing; another time replaces it, an earlier one too.
        engine->setTextMessageReadTimestamps(3, {{40, 1234}});
        // The count is still 1, and the next check shows that the modification time did not move
        // either.
        QCOMPARE(eventLog.events().size(), 1);
        QCOMPARE(engine->findTextMessageByTextMessageId(40).lastModifiedUtcMillis(), marked.lastModifiedUtcMillis());
        // Message 42 already holds 0, so only 40 changes, and the event below names only 40.
        engine->setTextMessageReadTimestamps(3, {{40, 1000}, {42, 0}});
        QCOMPARE(eventLog.events().size(), 2);
        QCOMPARE(readBy3(40), 1000);
        QCOMPARE(eventLog.events().last(), QStringLiteral("messages updated 40:1:10:0 from 40:1:10:0"));

        // A reader in no room writes nothing and announces nothing.
        LogCapture capture;
        // User 2 wrote message 50 but is not a member of room 11; being the author does not allow
        // him to mark it here.
        engine->setTextMessageReadTimestamps(2, {{50, 1}});
        QCOMPARE(eventLog.events().size(), 2);
    }

    // Clients tell a message's versions apart by its modification time
    // alone (id-to-time maps, page checksums): each change, however soon
    // after the one before and however the clock stepped, moves it past the
    // version before, and the announcement carries the time stored.
    void changesMoveTheModificationTimeOn_data()
    {
        QTest::addColumn<MessageChange>("change");
        QTest::addColumn<qint64>("storedAheadOfClockMillis");

        // The current row is read again each time and n goes into the text, so each call starts
        // from the version before and really changes it.
        const MessageChange edit = [](TextMessageEngine *e, int n) {
            TextMessage message = e->findTextMessageByTextMessageId(40);
            message.setText(QStringLiteral("edit %1").arg(n));
            message.touch(1);
            e->updateTextMessage(message);
        };
        // The same edit through the batch call, which has to move the time on just like the single
        // update.
        const MessageChange editInABatch = [](TextMessageEngine *e, int n) {
            TextMessage message = e->findTextMessageByTextMessageId(40);
            message.setText(QStringLiteral("edit %1").arg(n));
            message.touch(1);
            e->createOrUpdateTextMessages({message});
        };
        // The time must differ from call to call: a mark the message already holds writes nothing,
        // and its modification time would then stand still.
        const MessageChange readMark = [](TextMessageEngine *e, int n) {
            e->setTextMessageReadTimestamps(3, {{40, 2000 + n}});
        };
        // With the stored time an hour ahead, the current clock time would be older than the
        // version before. The new time has to follow from the stored one instead.
        const qint64 anHour = 3600000;
        QTest::newRow("edits") << edit << qint64(0);
        QTest::newRow("edits in batches") << editInABatch << qint64(0);
        QTest::newRow("read marks") << readMark << qint64(0);
        QTest::newRow("edits, stored time ahead of the clock") << edit << anHour;
        QTest::newRow("edits in batches, stored time ahead of the clock") << editInABatch << anHour;
        QTest::newRow("read marks, stored time ahead of the clock") << readMark << anHour;
    }

    void changesMoveTheModificationTimeOn()
    {
        QFETCH(MessageChange, change);
        QFETCH(qint64, storedAheadOfClockMillis);

        EngineFixture fixture;
        addMessageScene(fixture);
        // Needed for the read marks of user 3, which are refused in rooms he is not in.
        fixture.addMembers({"3:10"});
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        // The later time is written through the DAO, past the engine, to set up a row as it would
        // look after the clock was put back.
        if (storedAheadOfClockMillis != 0) {
            TextMessage ahead = engine->findTextMessageByTextMessageId(40);
            ahead.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch() + storedAheadOfClockMillis);
            fixture.storage->textMessageDao()->updateTextMessage(ahead);
        }
        // The helper gets three functions: one makes the n-th change, one reads the stored time
        // and one takes the announced time out of an event. That way the same check serves edits,
        // batches and read marks.
        checkModificationTimesMoveOn(
            fixture.engine.get(), [&](int n) { change(engine, n); },
            [engine] { return engine->findTextMessageByTextMessageId(40).lastModifiedUtcMillis(); },
            [](const EngineEvent &event) -> std::optional<qint64> {
                // Other events carry no time to compare. Testing the type first is also what makes
                // the cast below valid.
                if (event.type() != EngineEventType::TextMessagesUpdated)
                    return std::nullopt;
                // Taking the first message is enough, because these changes touch message 40
                // alone.
                return static_cast<const TextMessagesUpdatedEngineEvent &>(event)
                    .textMessages()
                    .textMessages()
                    .constFirst()
                    .lastModifiedUtcMillis();
            });
    }

    // Marking writes the reader's mark on each message, records the ids
    // and the time as read-time items, and announces the reader, even for
    // an empty list.
    void markAsRead()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        EventLog eventLog(fixture.engine.get(), describeEvent);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // User 3 has no membership in this scene and the marks are written all the same, unlike
        // with setTextMessageReadTimestamps.
        engine->markTextMessagesAsRead({43, 40}, 3);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // With an empty list there is no item, but the reader is still announced.
        engine->markTextMessagesAsRead({}, 2);

        // Marking this way sends no "messages updated" event; subscribers learn of it through the
        // item and the reader's announcement.
        QCOMPARE(eventLog.events(), (QStringList{"item created 1 with 42", "marked as read by 3", "marked as read by 2"}));
        const qint64 readAt = engine->findTextMessageByTextMessageId(43).properties().textMessageReadTimestamps().value(3, -1);
        QVERIFY(readAt >= before && readAt <= after);
        // Both messages carry the very same time, so the call uses one time for its whole list.
        QCOMPARE(engine->findTextMessageByTextMessageId(40).properties().textMessageReadTimestamps().value(3, -1), readAt);
        // Message 41 was not in the list; as a reply to 40 it is not marked along with its parent.
        QCOMPARE(engine->findTextMessageByTextMessageId(41).properties().textMessageReadTimestamps().value(3, -1), -1);
        const QList<LocalDataItem> items = fixture.engine->localDataItemEngine()->localDataItemsByDataType(
            LocalDataItemDataType::TextMessagesReadTimestamps, -1);
        // One item covers both ids, and the empty second call added none.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().dataAsTextMessagesReadTimestamps(), (QMap<qint64, qint64>{{40, readAt}, {43, readAt}}));
    }

    // Only the room's messages the reader has not marked yet get a mark and
    // an item; the reader is announced also when there was nothing to mark.
    void markRoomAsRead()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        TextMessageEngine *engine = fixture.engine->textMessageEngine();
        // This mark is made before the EventLog exists. Its item is the first, which is why the
        // one created below is number 2.
        engine->markTextMessagesAsRead({43}, 3);
        EventLog eventLog(fixture.engine.get(), describeEvent);
        // Room 11 holds only message 50. The first call marks it and creates an item; the second
        // finds nothing unread and only announces the reader.
        engine->markTextMessagesInRoomAsRead(11, 3);
        engine->markTextMessagesInRoomAsRead(11, 3);
        QCOMPARE(eventLog.events(), (QStringList{"item created 2 with 26", "marked as read by 3", "marked as read by 3"}));
        const QList<LocalDataItem> items = fixture.engine->localDataItemEngine()->localDataItemsByDataType(
            LocalDataItemDataType::TextMessagesReadTimestamps, -1);
        QCOMPARE(items.size(), 2);
        // The newer item names just the message marked by that call and does not repeat 43 from
        // the item before.
        QCOMPARE(items.last().dataAsTextMessagesReadTimestamps().keys(), QList<qint64>{50});
    }

    // Rows written past the engine may name each other, or themselves, as
    // parents; deleting them still ends, each message deleted once.
    void cascadeEndsOnStoredParentCycles()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        // Messages 80 and 81 name each other as parent and 82 names itself. The engine's own
        // create refuses such a row, so the fixture has to store them.
        fixture.addTextMessage(80, 1, 10, 81);
        fixture.addTextMessage(81, 1, 10, 80);
        fixture.addTextMessage(82, 1, 10, 82);
        EventLog eventLog(fixture.engine.get(), describeEvent);
        LogCapture capture;
        // Deleting 80 first takes its reply 81, whose own reply is 80 again. A cascade that did
        // not remember what it had already begun would go round without end.
        fixture.engine->textMessageEngine()->deleteTextMessageByTextMessageId(80);
        fixture.engine->textMessageEngine()->deleteTextMessageByTextMessageId(82);
        // An empty log shows that no message was looked up again after it had gone.
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(eventLog.events(),
                 (QStringList{"message deleted 81:1:10:80", "message deleted 80:1:10:81", "message deleted 82:1:10:82"}));
        // Only the three extra messages are gone; the other messages of room 10 are untouched.
        QCOMPARE(fixture.textMessages(), SceneMessages);
    }

    // Rows written past the engine may also chain replies far deeper than any
    // stack: each goes, deepest first, its parent after it.
    void cascadeDownALongStoredChain()
    {
        // Deep enough that a cascade calling itself once per level would risk running out of
        // stack.
        constexpr qint64 chain = 20000;
        EngineFixture fixture;
        addMessageScene(fixture);
        fixture.addTextMessage(1000, 1, 10);
        // Each message has the one before it as parent, so 1001 hangs under 1000 and the last,
        // 21000, under 20999.
        for (qint64 id = 1001; id <= 1000 + chain; ++id)
            fixture.addTextMessage(id, 1, 10, id - 1);
        EventLog eventLog(fixture.engine.get(), describeEvent);
        LogCapture capture;
        fixture.engine->textMessageEngine()->deleteTextMessageByTextMessageId(1000);
        QCOMPARE(capture.lines(), QStringList());
        const QStringList events = eventLog.events();
        // The replies in the chain and message 1000 at its top, each announced once.
        QCOMPARE(events.size(), chain + 1);
        // The deepest reply goes first: with 20000 links that is "21000:1:10:20999".
        QCOMPARE(events.first(), QStringLiteral("message deleted %1:1:10:%2").arg(1000 + chain).arg(999 + chain));
        // Position k holds id 21000 - k, so position 19999 holds 1001, the last reply before the
        // top-level message.
        QCOMPARE(events.at(chain - 1), QStringLiteral("message deleted 1001:1:10:1000"));
        QCOMPARE(events.last(), QStringLiteral("message deleted 1000:1:10:0"));
        QCOMPARE(fixture.textMessages(), SceneMessages);
    }

    // A subscriber that deletes a reply while its top-level message is being
    // deleted does not break the cascade.
    void cascadeSurvivesASubscriberThatDeletes()
    {
        EngineFixture fixture;
        addMessageScene(fixture);
        Engine *engine = fixture.engine.get();
        EventLog eventLog(engine, describeEvent);
        // Sender and receiver are the same object, so the handler normally runs inside the emit,
        // while the deletion of 40 is still under way. The EventLog is set up before this
        // connection, and the expected order has 41 noted ahead of the 43 deleted in response.
        QObject::connect(engine, &Engine::engineEvent, engine, [engine](const EngineEvent &event) {
            if (event.type() != EngineEventType::TextMessageDeleted)
                return;
            // The type was checked above, which makes the cast valid.
            const auto &deleted = static_cast<const TextMessageDeletedEngineEvent &>(event);
            // The handler reacts to 41 only, so the event for its own deletion of 43 does not set
            // it off again.
            if (deleted.textMessage().textMessageId() == 41)
                engine->textMessageEngine()->deleteTextMessageByTextMessageId(43);
        });
        engine->textMessageEngine()->deleteTextMessageByTextMessageId(40);
        // The event for 43 sits between those of 41 and 42: the nested deletion runs to its end,
        // and then the outer cascade goes on with the next reply.
        QCOMPARE(eventLog.events(),
                 (QStringList{"attachment deleted 30 of 41", "message deleted 41:2:10:40", "message deleted 43:1:10:0",
                              "message deleted 42:1:10:40", "attachment deleted 31 of 40", "message deleted 40:1:10:0"}));
        QCOMPARE(fixture.textMessages(),
                 (QStringList{"50:2:11:0", "60:1:10:0", "61:2:10:60", "70:1:10:0", "71:2:10:70"}));
    }
};

// The tests need an event loop application but no GUI, and the moc file below belongs to the
// Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TextMessageEngineWritesTest)
#include "TextMessageEngineWritesTest.moc"
