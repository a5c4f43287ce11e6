/*
 * Checks the engine that keeps which user belongs to which room, in two table-driven tests. Writes
 * run one lambda on prepared memberships and compare the announced events, the log lines and the
 * memberships left; reads run one lambda on a fixed set of memberships and compare its text. Both
 * build a new fixture per row, add users and rooms before memberships, and start the event log and
 * log capture last, so that the setup is not counted. A membership is written "3:10" for user 3 in
 * room 10, with ":m" added for a moderator.
 */
#include "EngineFixture.h"
#include "LogCapture.h"
#include "UserToRoomRelationEngine.h"

#include <QTest>

using RelationWrite = std::function<void(UserToRoomRelationEngine *)>;
using RelationRead = std::function<QString(UserToRoomRelationEngine *)>;
// Both function types are declared as metatypes so that QTest can hold them in its data columns.
Q_DECLARE_METATYPE(RelationWrite)
Q_DECLARE_METATYPE(RelationRead)

namespace {

UserToRoomRelation relation(const char *text)
{
    return EngineFixture::relationFromText(QString::fromLatin1(text));
}

// Builds the expected text of a deletion event; usersToNotify is written as the id set prints, for
// example "{3,4,8}", in ascending order.
QString deleted(qint64 userId, qint64 roomId, const char *usersToNotify)
{
    return QStringLiteral("UserToRoomRelationDeletedEngineEvent[m_userId=%1, m_roomId=%2, m_usersToNotify=%3]")
        .arg(userId)
        .arg(roomId)
        .arg(QLatin1String(usersToNotify));
}

// Users 1 to 12, public rooms 10 to 12 and private room 13 exist:
// memberships may refer to them.
void addUsersAndRooms(EngineFixture &fixture)
{
    for (qint64 userId = 1; userId <= 12; ++userId)
        fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
    for (qint64 roomId = 10; roomId <= 12; ++roomId)
        fixture.addRoom(roomId);
    // Inserted through the DAO with its type spelled out, since the addRoom calls above pass no
    // type and make public rooms.
    fixture.storage->roomDao()->insertOrReplaceRoom(
        Room(13, RoomType::Private, QString(), RoomProperties(), 1000, 1000));
}

} // namespace

class UserToRoomRelationEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // A write checks the pair first; a refusal logs one critical line and
    // leaves the table and the subscribers untouched.
    void writes_data()
    {
        QTest::addColumn<QStringList>("membersBefore");
        QTest::addColumn<RelationWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("membersAfter");

        const QStringList none;
        // Creating a moderator takes one call: the flag is stored with the new membership, and the
        // event names only the pair.
        QTest::newRow("create")
            << none << RelationWrite([](auto *e) { e->createUserToRoomRelation(relation("3:10:m")); })
            << QStringList{"UserToRoomRelationCreatedEngineEvent[m_userId=3, m_roomId=10]"} << none
            << QStringList{"3:10:m"};
        // The second call differs by the moderator flag, so the remaining "3:10" proves that the
        // refused call did not overwrite the first. One event and one critical line come from the
        // two calls.
        QTest::newRow("create twice writes once") << none << RelationWrite([](auto *e) {
            e->createUserToRoomRelation(relation("3:10"));
            e->createUserToRoomRelation(relation("3:10:m"));
        }) << QStringList{"UserToRoomRelationCreatedEngineEvent[m_userId=3, m_roomId=10]"}
                                                  << QStringList{"critical UserToRoomRelation already exists"}
                                                  << QStringList{"3:10"};
        // The reverse of the row above: a plain "3:10" must not take the moderator flag from the
        // stored "3:10:m".
        QTest::newRow("create of an existing pair keeps its properties")
            << QStringList{"3:10:m"} << RelationWrite([](auto *e) { e->createUserToRoomRelation(relation("3:10")); })
            << none << QStringList{"critical UserToRoomRelation already exists"} << QStringList{"3:10:m"};
        // Its two members come with a private room; nobody joins it later.
        QTest::newRow("create in a private room")
            << QStringList{"1:13", "2:13"}
            << RelationWrite([](auto *e) { e->createUserToRoomRelation(relation("3:13")); }) << none
            << QStringList{"critical A private room takes no new member: userId=3, roomId=13"}
            << QStringList{"1:13", "2:13"};
        QTest::newRow("update")
            << QStringList{"3:10"} << RelationWrite([](auto *e) { e->updateUserToRoomRelation(relation("3:10:m")); })
            << QStringList{"UserToRoomRelationUpdatedEngineEvent[m_userId=3, m_roomId=10]"} << none
            << QStringList{"3:10:m"};
        // The engine does not compare old and new properties, so subscribers must expect update
        // events that change nothing.
        QTest::newRow("update without a change is announced")
            << QStringList{"3:10"} << RelationWrite([](auto *e) { e->updateUserToRoomRelation(relation("3:10")); })
            << QStringList{"UserToRoomRelationUpdatedEngineEvent[m_userId=3, m_roomId=10]"} << none
            << QStringList{"3:10"};
        // User 3 does have a membership, but in room 11. The pair has to match as a whole, and an
        // update does not create the missing one.
        QTest::newRow("update of a missing pair")
            << QStringList{"3:11"} << RelationWrite([](auto *e) { e->updateUserToRoomRelation(relation("3:10:m")); })
            << none << QStringList{"critical UserToRoomRelation not found by userId=3 and roomId=10."}
            << QStringList{"3:11"};

        // User 4 leaves room 10; user 8 shares only room 11 with him and still hears of it.
        QTest::newRow("delete one tells the members of all his rooms")
            << QStringList{"4:10", "3:10", "4:11", "8:11", "9:12"}
            << RelationWrite([](auto *e) { e->deleteUserToRoomRelationByUserIdAndRoomId(4, 10); })
            << QStringList{deleted(4, 10, "{3,4,8}")} << none << QStringList{"3:10", "4:11", "8:11", "9:12"};
        // Being in room 11 does not help user 4 here: the pair with room 10 is missing, so the
        // call is refused and "4:11" stays.
        QTest::newRow("delete one of a missing pair")
            << QStringList{"4:11"} << RelationWrite([](auto *e) { e->deleteUserToRoomRelationByUserIdAndRoomId(4, 10); })
            << none << QStringList{"critical UserToRoomRelation not found by userId=4 and roomId=10."}
            << QStringList{"4:11"};
        // The members are added as 9, 3, 7 but deleted as 3, 7, 9. The last event still names 3
        // and 7, whose memberships are already deleted by then, so the set to notify must be
        // gathered before the first deletion.
        QTest::newRow("delete a room's members in user order, all told each time")
            << QStringList{"9:10", "3:10", "7:10", "3:11"}
            << RelationWrite([](auto *e) { e->deleteUserToRoomRelationsByRoomId(10); })
            << QStringList{deleted(3, 10, "{3,7,9}"), deleted(7, 10, "{3,7,9}"), deleted(9, 10, "{3,7,9}")} << none
            << QStringList{"3:11"};
        // Nothing to delete is no error for the bulk calls: no event and no critical line, unlike
        // the deletion of one missing pair.
        QTest::newRow("delete the members of an empty room")
            << QStringList{"3:11"} << RelationWrite([](auto *e) { e->deleteUserToRoomRelationsByRoomId(10); }) << none
            << none << QStringList{"3:11"};
        // User 4 shares room 10 with 3 and room 11 with 8, which with himself gives {3,4,8}; user
        // 9 in room 12 is not told. Gathering the set again after leaving room 10 would give {4,8}
        // for the second event and lose user 3.
        QTest::newRow("delete a user's memberships in room order, one set told")
            << QStringList{"4:11", "4:10", "8:11", "3:10", "9:12"}
            << RelationWrite([](auto *e) { e->deleteUserToRoomRelationsByUserId(4); })
            << QStringList{deleted(4, 10, "{3,4,8}"), deleted(4, 11, "{3,4,8}")} << none
            << QStringList{"3:10", "8:11", "9:12"};
        QTest::newRow("delete the memberships of a user in no room")
            << QStringList{"3:10"} << RelationWrite([](auto *e) { e->deleteUserToRoomRelationsByUserId(4); }) << none
            << none << QStringList{"3:10"};
    }

    void writes()
    {
        QFETCH(QStringList, membersBefore);
        QFETCH(RelationWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, membersAfter);

        EngineFixture fixture;
        addUsersAndRooms(fixture);
        fixture.addMembers(membersBefore);
        EventLog eventLog(fixture.engine.get());
        {
            // The capture covers the write alone and is compared inside its scope, before
            // members() reads the table.
            LogCapture capture;
            write(fixture.engine->userToRoomRelationEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        // Expected memberships are listed by user and then by room, whatever order membersBefore
        // gives them in.
        QCOMPARE(fixture.members(), membersAfter);
    }

    // Reads answer from the table as it is; they log nothing and announce nothing.
    void reads_data()
    {
        // The rows share the five memberships that reads() adds: 3 (moderator) and 4 in room 10, 4
        // and 8 (moderator) in room 11, and 9 in room 12.
        QTest::addColumn<RelationRead>("read");
        QTest::addColumn<QString>("expected");

        using F = EngineFixture;
        QTest::newRow("rooms of a user") << RelationRead([](auto *e) { return F::idsText(e->roomIdsByUserId(4)); })
                                         << "{10,11}";
        QTest::newRow("members of a room") << RelationRead([](auto *e) { return F::idsText(e->userIdsByRoomId(11)); })
                                           << "{4,8}";
        // Room 99 is not among the rooms created, so an unknown id reads as an empty set and is
        // not reported as an error.
        QTest::newRow("members of an empty room")
            << RelationRead([](auto *e) { return F::idsText(e->userIdsByRoomId(99)); }) << "{}";
        QTest::newRow("sharing rooms, the user included")
            << RelationRead([](auto *e) { return F::idsText(e->userIdsSharingRoomsWithUserId(4)); }) << "{3,4,8}";
        QTest::newRow("sharing a room with nobody else")
            << RelationRead([](auto *e) { return F::idsText(e->userIdsSharingRoomsWithUserId(9)); }) << "{9}";
        // User 5 exists but has no membership, so not even he is in the set; compare user 9 above,
        // who is found through his own room 12. Callers cannot count on the user being included.
        QTest::newRow("sharing rooms while in no room")
            << RelationRead([](auto *e) { return F::idsText(e->userIdsSharingRoomsWithUserId(5)); }) << "{}";
        QTest::newRow("find a member")
            << RelationRead([](auto *e) { return F::relationText(e->findUserToRoomRelationByUserIdAndRoomId(8, 11)); })
            << "8:11:m";
        // A missing pair gives a null relation without the critical line that the writes log for
        // it.
        QTest::newRow("find a missing pair")
            << RelationRead([](auto *e) { return F::relationText(e->findUserToRoomRelationByUserIdAndRoomId(4, 12)); })
            << "null";
        // Rooms 10 and 12 contribute their members in one list ordered by user, not grouped in the
        // order of the ids asked for; 99 adds nothing.
        QTest::newRow("memberships of rooms, missing ones ignored") << RelationRead([](auto *e) {
            return F::membersText(e->userToRoomRelationsByRoomIds(FlatSet<qint64>{12, 10, 99})).join(' ');
        }) << "3:10:m 4:10 9:12";
        // An empty set of rooms selects no memberships; it does not mean all rooms.
        QTest::newRow("memberships of no rooms") << RelationRead([](auto *e) {
            return F::membersText(e->userToRoomRelationsByRoomIds({})).join(' ');
        }) << "";
        QTest::newRow("memberships of a user")
            << RelationRead([](auto *e) { return F::membersText(e->userToRoomRelationsByUserId(4)).join(' '); })
            << "4:10 4:11";
        QTest::newRow("memberships of a room")
            << RelationRead([](auto *e) { return F::membersText(e->userToRoomRelationsByRoomId(10)).join(' '); })
            << "3:10:m 4:10";
        // User 4 is in room 11 too, but without the flag, so only 8 is returned.
        QTest::newRow("moderators") << RelationRead([](auto *e) { return F::idsText(e->moderatorUserIdsByRoomId(11)); })
                                    << "{8}";
        QTest::newRow("moderators of a room without any")
            << RelationRead([](auto *e) { return F::idsText(e->moderatorUserIdsByRoomId(12)); }) << "{}";
        QTest::newRow("all memberships")
            << RelationRead([](auto *e) { return F::membersText(e->allUserToRoomRelations()).join(' '); })
            << "3:10:m 4:10 4:11 8:11:m 9:12";
    }

    void reads()
    {
        QFETCH(RelationRead, read);
        QFETCH(QString, expected);

        EngineFixture fixture;
        addUsersAndRooms(fixture);
        // Added in reverse order, so that a result in insertion order would not match the expected
        // texts.
        fixture.addMembers({"9:12", "8:11:m", "4:11", "4:10", "3:10:m"});
        EventLog eventLog(fixture.engine.get());
        LogCapture capture;
        QCOMPARE(read(fixture.engine->userToRoomRelationEngine()), expected);
        QCOMPARE(eventLog.events(), QStringList());
        // The whole-table read reports its progress at debug severity only.
        for (const QString &line : capture.lines())
            QVERIFY2(line.startsWith(QLatin1String("debug ")), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(UserToRoomRelationEngineTest)
#include "UserToRoomRelationEngineTest.moc"
