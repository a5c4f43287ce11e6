/*
 * Checks the room engine's writes and reads against one fixed set of users, rooms, messages and
 * attachments, which retFill() lays down before the engine is called. A table row carries the
 * engine call itself as a RoomCall, next to the texts it should lead to; writes() and reads()
 * build a new fixture for the row, run the call and compare. A write is judged by its events, its
 * log lines and the rooms, members and messages left behind, so a refused call must leave the last
 * three as they were. A separate test covers how updates advance a room's modification time.
 */
#include "CascadeEventText.h"
#include "LogCapture.h"
#include "RoomEngine.h"

#include <QDateTime>
#include <QTest>

using RoomCall = std::function<QString(RoomEngine *)>;
// Lets a std::function travel through the test table: addColumn and QFETCH handle cells by their
// meta type.
Q_DECLARE_METATYPE(RoomCall)

namespace {

// Name, properties and both times are fixed, so retRoom(10) matches the filled room 10 field by
// field and its toString() can serve as expected log text.
Room retRoom(qint64 roomId, RoomType roomType = RoomType::Public)
{
    return Room(roomId, roomType, QStringLiteral("room"), RoomProperties(), 1000, 1000);
}

// The room id comes from each text, not from the room being created, which lets a row pass a
// member that belongs to a different room.
UserToRoomRelationSet retMembers(const QStringList &members)
{
    QList<UserToRoomRelation> relations;
    for (const QString &member : members)
        relations.append(EngineFixture::relationFromText(member));
    return UserToRoomRelationSet(relations);
}

// Ids come in the order of the set, with a p after private rooms, as in "10 11p". An empty set
// gives an empty string.
QString retRoomsText(const RoomSet &rooms)
{
    QStringList parts;
    for (const Room &room : rooms.rooms())
        parts.append(QStringLiteral("%1%2").arg(room.roomId()).arg(room.roomType() == RoomType::Private ? "p" : ""));
    return parts.join(QLatin1Char(' '));
}

// Writes the row straight through the DAO, past the room engine. A parentId of 0 makes a top-level
// message, another value names the message it replies to. The one time given fills both time
// fields.
void retAddMessage(EngineFixture &fixture, qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentId,
                   qint64 createdUtcMillis)
{
    fixture.storage->textMessageDao()->insertTextMessage(
        TextMessage(textMessageId, userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                    QStringLiteral("text"), TextMessageProperties(), createdUtcMillis, createdUtcMillis));
}

// Users 1 anna, 2 bert, 3 carl. Rooms: 10 public {1,2}, 11 private {1,2},
// 12 public {2,3}, 13 private {2,3}. Room 10 holds top-level messages 100
// (at 1000), 102 (3000) and 104 (6000); 101 replies to 100 (at 5000), 103 to
// 102 (at 500). Attachments 500 on 101, 501 on 102, 502 on 104; an upload
// task of 500, a download task of 501. Room 12 holds message 200.
void retFill(EngineFixture &fixture)
{
    fixture.addUser(1, QStringLiteral("anna"));
    fixture.addUser(2, QStringLiteral("bert"));
    fixture.addUser(3, QStringLiteral("carl"));
    for (const Room &room : {retRoom(10), retRoom(11, RoomType::Private), retRoom(12), retRoom(13, RoomType::Private)})
        fixture.storage->roomDao()->insertOrReplaceRoom(room);
    fixture.addMembers({"1:10", "2:10", "1:11", "2:11", "2:12", "3:12", "2:13", "3:13"});
    // The times of the replies are set apart from those of their parents: 101 is written at 5000
    // under a parent of 1000, and 103 at 500 under a parent of 3000. A time window can thus hold a
    // parent without its reply, or a reply without its parent.
    retAddMessage(fixture, 100, 1, 10, 0, 1000);
    retAddMessage(fixture, 101, 2, 10, 100, 5000);
    retAddMessage(fixture, 102, 2, 10, 0, 3000);
    retAddMessage(fixture, 103, 1, 10, 102, 500);
    retAddMessage(fixture, 104, 1, 10, 0, 6000);
    retAddMessage(fixture, 200, 3, 12, 0, 1000);
    fixture.addAttachment(500, 101, 10);
    fixture.addAttachment(501, 102, 10);
    fixture.addAttachment(502, 104, 10);
    // Attachment 502 gets neither kind of task, so removing it must show up in the attachment set
    // of an event but not as a task deletion.
    fixture.storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
        AttachmentUploadTask(500, QStringLiteral("/up/500"), AttachmentUploadTaskState::Active));
    fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(501, QStringLiteral("/down/501"), AttachmentDownloadTaskState::Active));
}

// Takes the ids of the whole storage rather than of one room, so a write that removes messages of
// a different room shows as well.
QStringList retMessageIds(EngineFixture &fixture)
{
    QStringList result;
    // Kept in a local so that the set outlives the loop over its list.
    const FlatSet<qint64> ids = fixture.storage->textMessageDao()->selectAllTextMessageIds();
    for (qint64 id : ids.list())
        result.append(QString::number(id));
    return result;
}

} // namespace

class RoomEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // The columns are the call, its events in the order raised, its log lines and the storage
    // afterwards. Rows for refused calls repeat rooms, members and messages, the state retFill()
    // leaves.
    void writes_data()
    {
        QTest::addColumn<RoomCall>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("roomsAfter");
        QTest::addColumn<QStringList>("membersAfter");
        QTest::addColumn<QString>("messagesAfter");

        const QStringList none;
        const QString rooms = "10 11p 12 13p";
        // Ordered by user and then by room, both as numbers: a new 1:20 goes after 1:11, and 3:2
        // goes before 3:12. New expected lists must keep this order, since they are compared
        // element by element.
        const QStringList members{"1:10", "1:11", "2:10", "2:11", "2:12", "2:13", "3:12", "3:13"};
        const QString messages = "100 101 102 103 104 200";
        const QString room10 = retRoom(10).toString();
        // Turns a call without a result into a RoomCall that answers with an empty string, so that
        // both kinds fit the same column.
        auto call = [](std::function<void(RoomEngine *)> f) {
            return RoomCall([f](RoomEngine *e) {
                f(e);
                return QString();
            });
        };

        // The suffix in 3:20:m must come back from the storage, so the relation is stored with
        // more than its two ids.
        QTest::newRow("create with first members")
            << call([](auto *e) { e->createRoom(retRoom(20), retMembers({"1:20", "3:20:m"})); })
            << QStringList{"room created 20"} << none << "10 11p 12 13p 20"
            << QStringList{"1:10", "1:11", "1:20", "2:10", "2:11", "2:12", "2:13", "3:12", "3:13", "3:20:m"}
            << messages;
        // Both arguments are wrong here, yet one line is logged: the room is checked first and the
        // call ends there.
        QTest::newRow("create a null room without members")
            << call([](auto *e) { e->createRoom(Room(), UserToRoomRelationSet()); }) << none
            << QStringList{"critical Wrong room argument: " + Room().toString()} << rooms << members << messages;
        QTest::newRow("create without members")
            << call([](auto *e) { e->createRoom(retRoom(20), UserToRoomRelationSet()); }) << none
            << QStringList{"critical Wrong userToRoomRelations argument: is empty"} << rooms << members << messages;
        QTest::newRow("create a taken id, before users are looked up")
            << call([](auto *e) { e->createRoom(retRoom(10), retMembers({"4:10"})); }) << none
            << QStringList{"critical Room already exists with roomId= 10"} << rooms << members << messages;
        // User 1 exists, but the members afterwards hold no 1:20: one bad relation refuses the
        // whole room, and nothing is stored in part.
        QTest::newRow("create with a missing member")
            << call([](auto *e) { e->createRoom(retRoom(20), retMembers({"1:20", "4:20"})); }) << none
            << QStringList{"critical Wrong UserToRoomRelation: user not found by userId: 4"} << rooms << members
            << messages;
        QTest::newRow("create with a member of another room")
            << call([](auto *e) { e->createRoom(retRoom(20), retMembers({"1:20", "2:21"})); }) << none
            << QStringList{"critical Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()"}
            << rooms << members << messages;

        // The new room draws id 1, because the rooms put in by retFill() do not move the counter.
        // The answer lists user 3's private rooms afterwards, the new 1p and the filled 13p, and
        // writes() compares it for this row.
        QTest::newRow("private room") << RoomCall([](auto *e) {
            e->createPrivateRoom(1, 3);
            return retRoomsText(e->roomsByUserIdAndRoomType(3, RoomType::Private));
        }) << QStringList{"room created 1"} << none << "1p 10 11p 12 13p"
                                      << QStringList{"1:1", "1:10", "1:11", "2:10", "2:11", "2:12", "2:13", "3:1",
                                                     "3:12", "3:13"}
                                      << messages;
        // Room 11 was filled with users 1 and 2 and is found although they are named as 2, 1.
        QTest::newRow("private room exists")
            << call([](auto *e) { e->createPrivateRoom(2, 1); }) << none
            << QStringList{"critical Private room already exists"} << rooms << members << messages;
        // The second user is looked up on its own, which gives a different log line from the one
        // for a missing first user in the next row.
        QTest::newRow("private room with a missing other user")
            << call([](auto *e) { e->createPrivateRoom(1, 4); }) << none
            << QStringList{"critical User not found by user-id=4"} << rooms << members << messages;
        // A missing first user is noticed when the relations are checked, after an id was drawn.
        // Room 1 is not stored, but the next id is already 2.
        QTest::newRow("private room with a missing user uses up an id") << RoomCall([](auto *e) {
            e->createPrivateRoom(4, 1);
            return QString::number(e->nextRoomId());
        }) << none << QStringList{"critical Wrong UserToRoomRelation: user not found by userId: 4"}
            << rooms << members << messages;
        // Naming one user twice gives a room with a single member. The check for an existing
        // private room does not match such a room, so the second call makes room 2 instead of
        // being refused.
        QTest::newRow("private room with oneself, twice") << call([](auto *e) {
            e->createPrivateRoom(3, 3);
            e->createPrivateRoom(3, 3);
        }) << QStringList{"room created 1", "room created 2"} << none << "1p 2p 10 11p 12 13p"
            << QStringList{"1:10", "1:11", "2:10", "2:11", "2:12", "2:13", "3:1", "3:2", "3:12", "3:13"} << messages;

        // Rooms 12 and 13 have the same two members, so after this update users 2 and 3 share two
        // private rooms. An update does not refuse that, unlike createPrivateRoom().
        QTest::newRow("update") << call([](auto *e) { e->updateRoom(retRoom(12, RoomType::Private)); })
                                << QStringList{"room updated 12"} << none << "10 11p 12p 13p" << members << messages;
        QTest::newRow("update without a change is announced")
            << call([](auto *e) { e->updateRoom(retRoom(10)); }) << QStringList{"room updated 10"} << none << rooms
            << members << messages;
        QTest::newRow("update a missing room") << call([](auto *e) { e->updateRoom(retRoom(99)); }) << none
                                               << QStringList{"critical Room not found by roomId=99."} << rooms
                                               << members << messages;

        // Tasks first, members next, the room last; the event names every
        // attachment and the members the room had.
        QTest::newRow("delete") << call([](auto *e) { e->deleteRoomByRoomId(10); })
                                << QStringList{"up deleted 500", "down deleted 501",
                                               "member deleted 1:10 notify {1,2}", "member deleted 2:10 notify {1,2}",
                                               "room deleted 10 attachments {500,501,502} notify {1,2}"}
                                << QStringList{"debug Start deleting the room: " + room10,
                                               "debug Room deleted successfully: " + room10}
                                << "11p 12 13p" << QStringList{"1:11", "2:11", "2:12", "2:13", "3:12", "3:13"}
                                << "200";
        // The event is raised with an empty attachment set rather than left out. Message 200 goes
        // with its room, while the messages of room 10 stay.
        QTest::newRow("delete a room without attachments")
            << call([](auto *e) { e->deleteRoomByRoomId(12); })
            << QStringList{"member deleted 2:12 notify {2,3}", "member deleted 3:12 notify {2,3}",
                           "room deleted 12 attachments {} notify {2,3}"}
            << QStringList{"debug Start deleting the room: " + retRoom(12).toString(),
                           "debug Room deleted successfully: " + retRoom(12).toString()}
            << "10 11p 13p" << QStringList{"1:10", "1:11", "2:10", "2:11", "2:13", "3:13"}
            << "100 101 102 103 104";
        // The room is looked up before the start of the deletion is logged, so the critical line
        // stands alone.
        QTest::newRow("delete a missing room") << call([](auto *e) { e->deleteRoomByRoomId(99); }) << none
                                               << QStringList{"critical Room not found by roomId=99."} << rooms
                                               << members << messages;

        // 102 and 104 lie in the window: with them go 103 (written long
        // before) and their attachments; 101 stays though written inside it.
        QTest::newRow("clear a window") << call([](auto *e) { e->clearChatHistory(10, TimeRange(2000, 7000)); })
                                        << QStringList{"down deleted 501", "cleared 10 attachments {501,502} notify {1,2}"}
                                        << QStringList{"debug Start clearing chat history in: " + room10} << rooms
                                        << members << "100 101 200";
        // Message 100, written at 1000, is now in the window, so its reply 101 goes too, and with
        // it attachment 500 and the upload task. Message 200 was also written at 1000 but stays,
        // as it belongs to room 12.
        QTest::newRow("clear everything") << call([](auto *e) { e->clearChatHistory(10, TimeRange(0, 10000)); })
                                          << QStringList{"up deleted 500", "down deleted 501",
                                                         "cleared 10 attachments {500,501,502} notify {1,2}"}
                                          << QStringList{"debug Start clearing chat history in: " + room10} << rooms
                                          << members << "200";
        // The one message in this window is 101, at 5000, and a reply is not picked by its own
        // time. With nothing to delete no cleared event is raised, although the start was logged.
        QTest::newRow("clear a window of replies only")
            << call([](auto *e) { e->clearChatHistory(10, TimeRange(4000, 5500)); }) << none
            << QStringList{"debug Start clearing chat history in: " + room10} << rooms << members << messages;
        // The latest message of the room is from 6000, so the window holds neither a top-level
        // message nor a reply.
        QTest::newRow("clear an empty window")
            << call([](auto *e) { e->clearChatHistory(10, TimeRange(7000, 9000)); }) << none
            << QStringList{"debug Start clearing chat history in: " + room10} << rooms << members << messages;
        QTest::newRow("clear a missing room")
            << call([](auto *e) { e->clearChatHistory(99, TimeRange(0, 10000)); }) << none
            << QStringList{"critical Room not found by roomId=99."} << rooms << members << messages;
    }

    void writes()
    {
        QFETCH(RoomCall, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QString, roomsAfter);
        QFETCH(QStringList, membersAfter);
        QFETCH(QString, messagesAfter);

        EngineFixture fixture;
        retFill(fixture);
        // Attached after retFill(), so that filling the storage leaves no trace in the events.
        EventLog eventLog(fixture.engine.get(), describeCascadeEvent);
        QString answer;
        {
            // The capture ends with this block, which keeps the engine reads used for the checks
            // below out of the compared log.
            LogCapture capture;
            answer = write(fixture.engine->roomEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        QCOMPARE(retRoomsText(fixture.engine->roomEngine()->allRooms()), roomsAfter);
        QCOMPARE(fixture.members(), membersAfter);
        QCOMPARE(retMessageIds(fixture).join(' '), messagesAfter);
        // The two rows with an answer are found by their names, so a renamed row would skip this
        // check without failing. Keep the texts here equal to those in writes_data().
        if (QByteArray(QTest::currentDataTag()) == "private room")
            QCOMPARE(answer, QStringLiteral("1p 13p"));
        if (QByteArray(QTest::currentDataTag()) == "private room with a missing user uses up an id")
            QCOMPARE(answer, QStringLiteral("2"));
    }

    // Clients tell a room's versions apart by its modification time alone
    // (the users-to-rooms chart's checksum): each change moves it past the
    // version before, in the millisecond of that one or after the clock
    // stepped back.
    void changesMoveTheModificationTimeOn_data()
    {
        QTest::addColumn<qint64>("storedAheadOfClockMillis");
        QTest::newRow("stored at the clock's time") << qint64(0);
        // One hour ahead: the clock value handed in by the update then lies before the stored
        // time, so the engine has to go past the stored one instead of taking what it is given.
        QTest::newRow("stored ahead of the clock") << qint64(3600000);
    }

    void changesMoveTheModificationTimeOn()
    {
        QFETCH(qint64, storedAheadOfClockMillis);

        EngineFixture fixture;
        retFill(fixture);
        RoomEngine *engine = fixture.engine->roomEngine();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Replaces the filled room 10, whose modification time of 1000 lies so far behind the
        // clock that storing the given time unchanged would already look like progress.
        fixture.storage->roomDao()->insertOrReplaceRoom(
            Room(10, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1000, now + storedAheadOfClockMillis));
        // The helper gets one function that makes the change numbered n and one that reads the
        // time back. A change passes the current clock, so two of them within one millisecond
        // would end up with equal times if the engine merely stored what it got.
        checkModificationTimesMoveOn(
            fixture.engine.get(),
            [&](int n) {
                engine->updateRoom(Room(10, RoomType::Public, QStringLiteral("name %1").arg(n), RoomProperties(), 1000,
                                        QDateTime::currentMSecsSinceEpoch()));
            },
            [engine] { return engine->findRoomByRoomId(10).lastModifiedUtcMillis(); });
    }

    void reads_data()
    {
        QTest::addColumn<RoomCall>("read");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        const QStringList none;
        // Besides the filled rooms: 15 private {1,2}.
        QTest::newRow("by id") << RoomCall([](auto *e) { return retRoomsText(RoomSet({e->findRoomByRoomId(11)})); })
                               << "11p" << none;
        // A read answers a missing room with the null room and logs nothing, whereas the writes
        // report the same case as critical.
        QTest::newRow("by a missing id") << RoomCall([](auto *e) { return e->findRoomByRoomId(99).toString(); })
                                         << Room().toString() << none;
        // Rooms 11 and 15 both have exactly the members 1 and 2, so the rule for ties decides
        // between them.
        QTest::newRow("private room of two, lower id wins")
            << RoomCall([](auto *e) { return QString::number(e->findPrivateRoomByUserIds(1, 2).roomId()); }) << "11"
            << none;
        QTest::newRow("private room of two, either order")
            << RoomCall([](auto *e) { return QString::number(e->findPrivateRoomByUserIds(2, 1).roomId()); }) << "11"
            << none;
        QTest::newRow("sharing only a public room")
            << RoomCall([](auto *e) { return e->findPrivateRoomByUserIds(1, 3).toString(); }) << Room().toString()
            << none;
        // User 1 is in the private rooms 11 and 15, but a room with a second member is no match
        // for one user named twice.
        QTest::newRow("the same user twice")
            << RoomCall([](auto *e) { return e->findPrivateRoomByUserIds(1, 1).toString(); }) << Room().toString()
            << none;
        // Users 2 and 3 also share the public room 12, which has the lower id but is passed over
        // for its type.
        QTest::newRow("the one private room of two")
            << RoomCall([](auto *e) { return QString::number(e->findPrivateRoomByUserIds(3, 2).roomId()); }) << "13"
            << none;
        // Ids 99 and 9 have no room and drop out, the second 12 folds into the first, and the
        // answer is ascending rather than in the order asked.
        QTest::newRow("by ids, missing and repeated")
            << RoomCall([](auto *e) { return retRoomsText(e->roomsByRoomIds({12, 99, 10, 12, 9})); }) << "10 12"
            << none;
        QTest::newRow("of a user")
            << RoomCall([](auto *e) { return retRoomsText(e->roomsByUserId(2)); }) << "10 11p 12 13p 15p" << none;
        QTest::newRow("of a user in no room")
            << RoomCall([](auto *e) { return retRoomsText(e->roomsByUserId(4)); }) << "" << none;
        QTest::newRow("of a user by type") << RoomCall([](auto *e) {
            return retRoomsText(e->roomsByUserIdAndRoomType(2, RoomType::Private));
        }) << "11p 13p 15p" << none;
        QTest::newRow("ids of a user by type") << RoomCall([](auto *e) {
            return EngineFixture::idsText(e->roomIdsByUserIdAndRoomType(1, RoomType::Public));
        }) << "{10}" << none;
        QTest::newRow("all") << RoomCall([](auto *e) { return retRoomsText(e->allRooms()); }) << "10 11p 12 13p 15p"
                             << none;
        // The bools print as 1 and 0. The four cases are a member, a user outside the room, a
        // missing room and a missing user; the last two are a plain false without a log line.
        QTest::newRow("related: member") << RoomCall([](auto *e) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(e->isUserRelatedToRoom(2, 10))
                .arg(e->isUserRelatedToRoom(3, 10))
                .arg(e->isUserRelatedToRoom(2, 9))
                .arg(e->isUserRelatedToRoom(99, 10));
        }) << "1 0 0 0" << none;
        // The first id is 1 although rooms 10 to 13 and 15 are stored, so it is not taken from the
        // highest id in the table.
        QTest::newRow("next id") << RoomCall([](auto *e) { return QString::number(e->nextRoomId()); }) << "1" << none;
    }

    void reads()
    {
        QFETCH(RoomCall, read);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);

        EngineFixture fixture;
        retFill(fixture);
        // Added here and not in retFill(), because one more private room would change the expected
        // rooms and members of the rows in writes().
        fixture.storage->roomDao()->insertOrReplaceRoom(retRoom(15, RoomType::Private));
        fixture.addMembers({"1:15", "2:15"});
        EventLog eventLog(fixture.engine.get());
        LogCapture capture;
        QCOMPARE(read(fixture.engine->roomEngine()), expected);
        QCOMPARE(capture.lines(), log);
        // Reads must not raise events, so the log needs no describing function: one entry of
        // whatever kind is a failure.
        QCOMPARE(eventLog.events(), QStringList());
    }
};

// Runs the slots without a GUI. The moc output is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(RoomEngineTest)
#include "RoomEngineTest.moc"
