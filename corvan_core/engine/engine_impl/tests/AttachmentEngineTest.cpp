/*
 * Tests the attachment engine on a small scene of users, rooms, messages and attachments that each
 * test builds anew. The table of writes compares four things after a call: the events, the log
 * lines, the stored attachments and the transfer tasks. Other tests check the times that creations
 * and changes carry, and the results of the reads. The calls under test are stored as functions in
 * the data rows, so one body serves all cases.
 */
#include "AttachmentEngine.h"
#include "EngineFixture.h"
#include "LogCapture.h"

#include <QDateTime>
#include <QTest>

using AttachmentWrite = std::function<void(AttachmentEngine *)>;
// A test column travels as a QVariant, which needs the type declared to the meta-type system.
Q_DECLARE_METATYPE(AttachmentWrite)
// The n-th of a run of changes to attachment 30.
using AttachmentChangeRun = std::function<void(AttachmentEngine *, int)>;
// A function type of its own with the extra step number, so it needs its own declaration.
Q_DECLARE_METATYPE(AttachmentChangeRun)

namespace {

using F = EngineFixture;

// Users 1 and 2; room 10 holds messages 40 and 41, room 11 message 50.
// Attachments 30 and 31 hang on message 40, 32 on message 41; attachment 30
// has an upload and a download task.
void addAttachmentScene(EngineFixture &fixture)
{
    // Built from the users down to the attachments, so each row names only rows that are already
    // there.
    fixture.addUser(1, QStringLiteral("one"));
    fixture.addUser(2, QStringLiteral("two"));
    fixture.addRoom(10);
    fixture.addRoom(11);
    fixture.addTextMessage(40, 1, 10);
    fixture.addTextMessage(41, 1, 10);
    // The only message outside room 10: the cases use it for a mismatch of rooms and for moves
    // between rooms.
    fixture.addTextMessage(50, 2, 11);
    fixture.addAttachment(30, 40, 10);
    fixture.addAttachment(31, 40, 10);
    fixture.addAttachment(32, 41, 10);
    // Written straight to the storage. Both tasks belong to attachment 30, so only its deletion
    // should empty the task list, and changes to 31 or 32 must leave it alone.
    fixture.storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
        AttachmentUploadTask(30, QStringLiteral("/up/30"), AttachmentUploadTaskState::Active));
    fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(30, QStringLiteral("/down/30"), AttachmentDownloadTaskState::Active));
}

// 33 is not in the scene: it is the free id for creations, and it is asked for after every write,
// so a refused creation that left a row behind would show.
const QList<qint64> AllAttachmentIds{30, 31, 32, 33};

} // namespace

// Each slot is a test of its own, and one ending in _data fills the table for the slot of the same
// name.
class AttachmentEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // An attachment belongs to an existing message and lies in that
    // message's room. A refusal logs one line and changes nothing; an
    // attachment is never lost on the way to another message.
    void writes_data()
    {
        // The rows stream their values in the order of these columns: the first list after the
        // write is the events, the second the log.
        QTest::addColumn<AttachmentWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("attachmentsAfter");
        QTest::addColumn<QStringList>("tasksAfter");

        const QStringList none;
        // An attachment reads as id:message:room:state, so the first one is attachment 30 on
        // message 40 in room 10.
        const QStringList scene{"30:40:10:Initial", "31:40:10:Initial", "32:41:10:Initial"};
        const QStringList tasks{"up:30:Active", "down:30:Active"};

        QTest::newRow("create") << AttachmentWrite([](auto *e) { e->createAttachment(F::attachment(33, 41, 10)); })
                                << QStringList{"attachment created 33:41:10:Initial"} << none
                                << scene + QStringList{"33:41:10:Initial"} << tasks;
        // The refused attachment names message 41, so an overwritten row would read 30:41:10
        // instead of the scene's 30:40:10.
        QTest::newRow("create with a taken id")
            << AttachmentWrite([](auto *e) { e->createAttachment(F::attachment(30, 41, 10)); }) << none
            << QStringList{"critical Attachment already exists with attachmentId= 30"} << scene << tasks;
        QTest::newRow("create for a missing message")
            << AttachmentWrite([](auto *e) { e->createAttachment(F::attachment(33, 99, 10)); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=99."} << scene << tasks;
        // Message 50 exists but lies in room 11, while the attachment claims room 10.
        QTest::newRow("create outside the message's room")
            << AttachmentWrite([](auto *e) { e->createAttachment(F::attachment(33, 50, 10)); }) << none
            << QStringList{"critical attachment.roomId() != textMessage.roomId()"} << scene << tasks;

        // The event carries the new version and, after "from", the one before it.
        QTest::newRow("update") << AttachmentWrite([](auto *e) {
            e->updateAttachment(F::attachment(31, 40, 10, 10, AttachmentState::UploadFromClientToServerInProgress));
        }) << QStringList{"attachment updated 31:40:10:UploadFromClientToServerInProgress from 31:40:10:Initial"}
                                << none
                                << QStringList{"30:40:10:Initial", "31:40:10:UploadFromClientToServerInProgress",
                                               "32:41:10:Initial"}
                                << tasks;
        // An update does not create: 33 is still missing afterwards.
        QTest::newRow("update of a missing attachment")
            << AttachmentWrite([](auto *e) { e->updateAttachment(F::attachment(33, 40, 10)); }) << none
            << QStringList{"critical Attachment not found by attachmentId=33."} << scene << tasks;
        // A move through an update happens in place: the tasks and the file stay.
        QTest::newRow("update to another message")
            << AttachmentWrite([](auto *e) { e->updateAttachment(F::attachment(30, 41, 10)); })
            << QStringList{"attachment updated 30:41:10:Initial from 30:40:10:Initial"} << none
            << QStringList{"30:41:10:Initial", "31:40:10:Initial", "32:41:10:Initial"} << tasks;
        // Allowed because the attachment names room 11, where message 50 lies; the same message
        // with room 10 is refused further down.
        QTest::newRow("update to a message of another room")
            << AttachmentWrite([](auto *e) { e->updateAttachment(F::attachment(30, 50, 11)); })
            << QStringList{"attachment updated 30:50:11:Initial from 30:40:10:Initial"} << none
            << QStringList{"30:50:11:Initial", "31:40:10:Initial", "32:41:10:Initial"} << tasks;
        // The target is checked before anything is written, so 30 stays on message 40 with both
        // its tasks.
        QTest::newRow("update to a missing message keeps the attachment")
            << AttachmentWrite([](auto *e) { e->updateAttachment(F::attachment(30, 99, 10)); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=99."} << scene << tasks;
        QTest::newRow("update to a message outside the named room keeps the attachment")
            << AttachmentWrite([](auto *e) { e->updateAttachment(F::attachment(30, 50, 10)); }) << none
            << QStringList{"critical attachment.roomId() != textMessage.roomId()"} << scene << tasks;

        // Writing the state it already has is no error: a debug line, no event and no change.
        QTest::newRow("state unchanged")
            << AttachmentWrite([](auto *e) { e->updateAttachmentState(30, AttachmentState::Initial); }) << none
            << QStringList{"debug Nothing to do"} << scene << tasks;
        QTest::newRow("state of a missing attachment")
            << AttachmentWrite([](auto *e) { e->updateAttachmentState(33, AttachmentState::Initial); }) << none
            << QStringList{"critical Attachment not found by attachmentId=33."} << scene << tasks;

        // One call with a new id and a known one. The events follow the order of the list, 33
        // before 31, while the stored attachments are compared in the order of their ids.
        QTest::newRow("create or update") << AttachmentWrite([](auto *e) {
            e->createOrUpdateAttachments({F::attachment(33, 41, 10),
                                          F::attachment(31, 40, 10, 10, AttachmentState::ChecksumVerificationOnServerSideFailed)});
        }) << QStringList{"attachment created 33:41:10:Initial",
                          "attachment updated 31:40:10:ChecksumVerificationOnServerSideFailed from 31:40:10:Initial"}
                                          << none
                                          << QStringList{"30:40:10:Initial", "31:40:10:ChecksumVerificationOnServerSideFailed",
                                                         "32:41:10:Initial", "33:41:10:Initial"}
                                          << tasks;
        // An empty list is valid input and leaves no trace, not even a log line.
        QTest::newRow("create or update nothing")
            << AttachmentWrite([](auto *e) { e->createOrUpdateAttachments({}); }) << none << none << scene << tasks;

        // The task rows go with the attachment, announced by its own event only.
        QTest::newRow("delete") << AttachmentWrite([](auto *e) { e->deleteAttachmentByAttachmentId(30); })
                                << QStringList{"attachment deleted 30 of 40"} << none
                                << QStringList{"31:40:10:Initial", "32:41:10:Initial"} << none;
        // Unlike a range that matches nothing, a single id that is not found is logged as
        // critical.
        QTest::newRow("delete a missing attachment")
            << AttachmentWrite([](auto *e) { e->deleteAttachmentByAttachmentId(33); }) << none
            << QStringList{"critical Attachment not found by attachmentId=33."} << scene << tasks;
        // Both ends of the range belong to it: 31 and 32 go, each with its own event, and 30
        // stays.
        QTest::newRow("delete a range of a room")
            << AttachmentWrite([](auto *e) { e->deleteAttachmentsByRoomIdAndRange(10, EntityIdRange(31, 32)); })
            << QStringList{"attachment deleted 31 of 40", "attachment deleted 32 of 41"} << none
            << QStringList{"30:40:10:Initial"} << tasks;
        // The range covers all three attachments, but they lie in room 10, so asking for room 11
        // deletes none of them and logs nothing.
        QTest::newRow("delete a range of another room")
            << AttachmentWrite([](auto *e) { e->deleteAttachmentsByRoomIdAndRange(11, EntityIdRange(30, 32)); })
            << none << none << scene << tasks;

        // The call names only the message; the new room 11 is taken from message 50.
        QTest::newRow("move follows the message into its room")
            << AttachmentWrite([](auto *e) { e->moveAttachmentToAnotherTextMessage(31, 50); })
            << QStringList{"attachment updated 31:50:11:Initial from 31:40:10:Initial"} << none
            << QStringList{"30:40:10:Initial", "31:50:11:Initial", "32:41:10:Initial"} << tasks;
        QTest::newRow("move a missing attachment")
            << AttachmentWrite([](auto *e) { e->moveAttachmentToAnotherTextMessage(33, 50); }) << none
            << QStringList{"critical Attachment not found by attachmentId=33."} << scene << tasks;
        // As with an update, a missing target leaves the attachment where it was.
        QTest::newRow("move to a missing message")
            << AttachmentWrite([](auto *e) { e->moveAttachmentToAnotherTextMessage(31, 99); }) << none
            << QStringList{"critical TextMessage not found by textMessageId=99."} << scene << tasks;
    }

    void writes()
    {
        QFETCH(AttachmentWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, attachmentsAfter);
        QFETCH(QStringList, tasksAfter);

        // Every row gets its own fixture, so no case sees what another one wrote.
        EngineFixture fixture;
        addAttachmentScene(fixture);
        // Attached after the scene is built, so that only events of the write are compared.
        EventLog eventLog(fixture.engine.get(), describeEvent);
        {
            // Captures only around the write, so lines from building the scene cannot be among
            // those compared.
            LogCapture capture;
            write(fixture.engine->attachmentEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        // Read back from the storage, apart from the events: a refusal that emits nothing but
        // still changes a row fails here.
        QCOMPARE(fixture.attachments(AllAttachmentIds), attachmentsAfter);
        QCOMPARE(fixture.transferTasks(), tasksAfter);
    }

    // The short form draws an id and stamps now; state Initial, no checksum,
    // the message's room.
    void createFromMessage()
    {
        EngineFixture fixture;
        addAttachmentScene(fixture);
        EventLog eventLog(fixture.engine.get(), describeEvent);
        // The clock is read on both sides of the call, since the exact stamp cannot be known; the
        // created time must lie between the two, ends included.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // No room is passed: the expected 11 below can only come from message 50.
        const Attachment created = fixture.engine->attachmentEngine()->createAttachment(50, QStringLiteral("a.png"), 77);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // Fetched again by the drawn id, to show that the returned attachment is the one that was
        // stored.
        const Attachment stored = fixture.engine->attachmentEngine()->findAttachmentByAttachmentId(created.attachmentId());
        QCOMPARE(stored.toString(), created.toString());
        QCOMPARE(F::attachmentText(stored), QStringLiteral("%1:50:11:Initial").arg(created.attachmentId()));
        QCOMPARE(stored.fileName(), QStringLiteral("a.png"));
        QCOMPARE(stored.fileSize(), 77);
        QVERIFY(stored.fileChecksum().isEmpty());
        QVERIFY(stored.createdUtcMillis() >= before && stored.createdUtcMillis() <= after);
        // A new attachment has not been changed yet, so both times are the same stamp.
        QCOMPARE(stored.lastModifiedUtcMillis(), stored.createdUtcMillis());
        QCOMPARE(eventLog.events(), QStringList{"attachment created " + F::attachmentText(stored)});

        LogCapture capture;
        // For a missing message the short form returns a null attachment besides logging.
        QVERIFY(fixture.engine->attachmentEngine()->createAttachment(99, QStringLiteral("b.png"), 1).isNull());
        QCOMPARE(capture.lines(), QStringList{"critical TextMessage not found by textMessageId=99."});
        // Still only the event of the first creation: the failed one announces nothing.
        QCOMPARE(eventLog.events().size(), 1);
    }

    // A changed state is written with now as its time; a move keeps the
    // created time.
    void timesOfChanges()
    {
        EngineFixture fixture;
        addAttachmentScene(fixture);
        AttachmentEngine *engine = fixture.engine->attachmentEngine();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // Differs from the scene's Initial; the same state again would be skipped without a new
        // time.
        engine->updateAttachmentState(30, AttachmentState::UploadFromClientToServerInProgress);
        engine->moveAttachmentToAnotherTextMessage(31, 41);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const Attachment changed = engine->findAttachmentByAttachmentId(30);
        QCOMPARE(changed.attachmentState(), AttachmentState(AttachmentState::UploadFromClientToServerInProgress));
        // The upper end holds only while the time stored before lies behind the clock; one ahead
        // of it would push the new time past now, which the next test covers.
        QVERIFY(changed.lastModifiedUtcMillis() >= before && changed.lastModifiedUtcMillis() <= after);
        const Attachment moved = engine->findAttachmentByAttachmentId(31);
        // The time the scene gave it; a move that stamped the creation anew would give the current
        // time, a far larger number.
        QCOMPARE(moved.createdUtcMillis(), 1000);
        QVERIFY(moved.lastModifiedUtcMillis() >= before && moved.lastModifiedUtcMillis() <= after);
    }

    // Clients tell an attachment's versions apart by its modification time
    // alone (id-to-time maps, page checksums): each change, however soon
    // after the one before and however the clock stepped, moves it past the
    // version before, and the announcement carries the time stored.
    void changesMoveTheModificationTimeOn_data()
    {
        QTest::addColumn<AttachmentChangeRun>("change");
        // How far ahead of the clock attachment 30's stored time is put before the run; 0 leaves
        // the scene's time.
        QTest::addColumn<qint64>("storedAheadOfClockMillis");

        // Alternates between two states, neither of them the scene's Initial, so every step is a
        // real change and none ends as nothing to do.
        const AttachmentChangeRun state = [](AttachmentEngine *e, int n) {
            e->updateAttachmentState(30, n % 2 == 0 ? AttachmentState::UploadFromClientToServerInProgress
                                                    : AttachmentState::ReadyForDownloadFromServerToClient);
        };
        // Copies the stored attachment and changes only its name and time. The time passed is the
        // plain clock, which may equal or lie behind the stored one, so the engine itself has to
        // move it on.
        const AttachmentChangeRun rename = [](AttachmentEngine *e, int n) {
            const Attachment a = e->findAttachmentByAttachmentId(30);
            e->updateAttachment(Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), a.attachmentState(),
                                           QStringLiteral("name %1").arg(n), a.fileSize(), a.fileChecksum(),
                                           a.properties(), a.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
        };
        // Goes back and forth between messages 41 and 40, both in room 10, so only the message
        // changes.
        const AttachmentChangeRun move = [](AttachmentEngine *e, int n) {
            e->moveAttachmentToAnotherTextMessage(30, n % 2 == 0 ? 41 : 40);
        };
        // 60 * 60 * 1000 milliseconds. With the stored time this far ahead, stamping a change with
        // the plain clock would set it back by about an hour.
        const qint64 anHour = 3600000;
        QTest::newRow("states") << state << qint64(0);
        QTest::newRow("renames") << rename << qint64(0);
        QTest::newRow("moves") << move << qint64(0);
        QTest::newRow("states, stored time ahead of the clock") << state << anHour;
        QTest::newRow("renames, stored time ahead of the clock") << rename << anHour;
        QTest::newRow("moves, stored time ahead of the clock") << move << anHour;
    }

    void changesMoveTheModificationTimeOn()
    {
        QFETCH(AttachmentChangeRun, change);
        QFETCH(qint64, storedAheadOfClockMillis);

        EngineFixture fixture;
        addAttachmentScene(fixture);
        AttachmentEngine *engine = fixture.engine->attachmentEngine();
        if (storedAheadOfClockMillis != 0) {
            const Attachment a = engine->findAttachmentByAttachmentId(30);
            // Written past the engine, which would choose the time itself and announce the change.
            fixture.storage->attachmentDao()->updateAttachment(
                Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), a.attachmentState(), a.fileName(),
                           a.fileSize(), a.fileChecksum(), a.properties(), a.createdUtcMillis(),
                           QDateTime::currentMSecsSinceEpoch() + storedAheadOfClockMillis));
        }
        // The shared check gets three functions: one makes the n-th change, one reads the stored
        // time, and one picks the announced time out of an event.
        checkModificationTimesMoveOn(
            fixture.engine.get(), [&](int n) { change(engine, n); },
            [engine] { return engine->findAttachmentByAttachmentId(30).lastModifiedUtcMillis(); },
            [](const EngineEvent &event) -> std::optional<qint64> {
                // Other kinds of events carry no time for this check and are passed over.
                if (event.type() != EngineEventType::AttachmentUpdated)
                    return std::nullopt;
                // The cast relies on the type test above: only an AttachmentUpdated event may be
                // read as this class.
                return static_cast<const AttachmentUpdatedEngineEvent &>(event).attachment().lastModifiedUtcMillis();
            });
    }

    void reads()
    {
        EngineFixture fixture;
        addAttachmentScene(fixture);
        AttachmentEngine *engine = fixture.engine->attachmentEngine();
        // Keeps the order of the set, so the comparisons below check the order as well as the
        // content.
        auto texts = [](const AttachmentSet &set) {
            QStringList result;
            for (const Attachment &attachment : set.attachments())
                result.append(F::attachmentText(attachment));
            return result;
        };
        QCOMPARE(texts(engine->attachmentsByTextMessageId(40)), (QStringList{"30:40:10:Initial", "31:40:10:Initial"}));
        // A message without attachments gives an empty set.
        QCOMPARE(texts(engine->attachmentsByTextMessageId(50)), QStringList());
        // Asked out of order, with 32 twice and the unknown 99: the answer is in id order, holds
        // 32 once and leaves 99 out.
        QCOMPARE(texts(engine->attachmentsByAttachmentIds({32, 99, 30, 32})),
                 (QStringList{"30:40:10:Initial", "32:41:10:Initial"}));
        QCOMPARE(engine->attachmentIdToLastModifiedMapByRoomId(10).entityIds().list(), (QList<qint64>{30, 31, 32}));
        // The range may reach past the last stored id: 31 to 40 gives just 31 and 32.
        QCOMPARE(engine->attachmentIdToLastModifiedMapByRoomIdAndRange(10, EntityIdRange(31, 40)).entityIds().list(),
                 (QList<qint64>{31, 32}));
        const EntityPageList pages = engine->attachmentPageListByRoomId(10, 2);
        QCOMPARE(pages.pages().size(), 2);
        // The checksum asked for alone must equal that of the page list made with the same
        // arguments, or the two could not be compared with each other.
        QCOMPARE(engine->attachmentSummaryChecksumsByRoomId(10, 2), pages.checksum());
        QCOMPARE(engine->attachmentCount(), 3);
        // An unknown id gives a null attachment, which the fixture writes as "null".
        QCOMPARE(F::attachmentText(engine->findAttachmentByAttachmentId(99)), QStringLiteral("null"));
    }
};

// Runs without a GUI application. The class with Q_OBJECT is defined in this source file, so its
// generated moc code is included after it.
QTEST_GUILESS_MAIN(AttachmentEngineTest)
#include "AttachmentEngineTest.moc"
