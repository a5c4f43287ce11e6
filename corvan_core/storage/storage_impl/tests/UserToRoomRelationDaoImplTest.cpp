/*
 * Checks the DAO of room memberships: reads by user, room and set of rooms, replacement and
 * deletion of single pairs, the search for users who share a room, the foreign keys, and the log
 * of a full read. MembershipFixture stores users and rooms first and then the memberships, since a
 * membership without either is refused. Memberships are written as short "user:room" texts, both
 * to build the data and to compare results. Results keep the order they were returned in, so the
 * comparisons check sorting as well. The log test fills its tables with SQL instead, as it needs
 * up to 120000 rows.
 */
#include "LogCapture.h"
#include "RoomDao.h"
#include "StorageFixture.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Users 1..9 and rooms 1..4, with memberships given as "user:room" pairs.
struct MembershipFixture : StorageFixture
{
    // The users and rooms go in before the memberships that refer to them. With the sample pairs,
    // users 4, 6 and 8 and room 4 stay without a membership, which gives the tests ids that exist
    // but match nothing.
    explicit MembershipFixture(const QStringList &memberships = {})
    {
        for (qint64 id = 1; id <= 9; ++id) {
            storage->userDao()->insertOrReplaceUser(
                User(id, QStringLiteral("user%1").arg(id), QString(), UserStatus::Active, false, UserProperties(), 0, 0));
        }
        for (qint64 id = 1; id <= 4; ++id)
            storage->roomDao()->insertOrReplaceRoom(Room(id, RoomType::Public, QString(), RoomProperties(), 0, 0));
        for (const QString &pair : memberships)
            dao()->insertOrReplaceUserToRoomRelation(relation(pair));
    }

    UserToRoomRelationDao *dao() { return storage->userToRoomRelationDao(); }

    // Static, so a test can build a relation without storing it, even for a user or room that does
    // not exist.
    static UserToRoomRelation relation(const QString &pair, bool isModerator = false)
    {
        // "7:2" gives user 7 and room 2. The text must contain a colon, or ids[1] would lie past
        // the end of the list.
        const QStringList ids = pair.split(QLatin1Char(':'));
        return UserToRoomRelation(ids[0].toLongLong(), ids[1].toLongLong(),
                                  UserToRoomRelationProperties(isModerator, false, true, false, RoomPermissions()));
    }
};

// The pairs of a set in its order, with "*" marking moderators.
QStringList membershipPairs(const UserToRoomRelationSet &relations)
{
    // The pairs are not sorted here: that would hide a wrong order from the DAO.
    QStringList pairs;
    for (const UserToRoomRelation &relation : relations.relations()) {
        pairs.append(QStringLiteral("%1:%2%3")
                         .arg(relation.userId())
                         .arg(relation.roomId())
                         .arg(relation.properties().isModerator() ? QStringLiteral("*") : QString()));
    }
    return pairs;
}

// Seven pairs out of order, so a sorted result cannot come from the order of insertion. User 1 is
// in rooms 1 and 2, room 2 has four members, and user 5 is alone in room 3.
const QStringList sampleMemberships{"3:2", "1:1", "1:2", "7:2", "9:2", "5:3", "2:1"};

} // namespace

class UserToRoomRelationDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // Every read hands its relations sorted by (user, room).
    void selectsByUserRoomAndRoomSet_data()
    {
        QTest::addColumn<QString>("query");
        // Its meaning follows the query: one user id, one room id or a set of room ids; "all"
        // ignores it.
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("expectedPairs");

        QTest::newRow("by user") << "user" << QList<qint64>{1} << QStringList{"1:1", "1:2"};
        QTest::newRow("by user in no room") << "user" << QList<qint64>{4} << QStringList{};
        QTest::newRow("by room") << "room" << QList<qint64>{2} << QStringList{"1:2", "3:2", "7:2", "9:2"};
        QTest::newRow("by empty room") << "room" << QList<qint64>{4} << QStringList{};
        QTest::newRow("by room set")
            << "rooms" << QList<qint64>{3, 1} << QStringList{"1:1", "2:1", "5:3"};
        // Room 99 does not exist and simply adds nothing.
        QTest::newRow("by room set with unknown rooms") << "rooms" << QList<qint64>{99, 3} << QStringList{"5:3"};
        // An empty set selects no rows; it does not mean "no filter".
        QTest::newRow("by empty room set") << "rooms" << QList<qint64>{} << QStringList{};
        // "1:2" stands before "2:1", which shows that the user is the first sort key: by room
        // first, "2:1" would come earlier.
        QTest::newRow("all") << "all" << QList<qint64>{}
                             << QStringList{"1:1", "1:2", "2:1", "3:2", "5:3", "7:2", "9:2"};
    }

    void selectsByUserRoomAndRoomSet()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, expectedPairs);
        MembershipFixture fixture(sampleMemberships);

        UserToRoomRelationSet relations;
        // ids.first() needs a non-empty list, so each "user" or "room" row must supply one id.
        if (query == QLatin1String("user"))
            relations = fixture.dao()->selectUserToRoomRelationsByUserId(ids.first());
        else if (query == QLatin1String("room"))
            relations = fixture.dao()->selectUserToRoomRelationsByRoomId(ids.first());
        else if (query == QLatin1String("rooms"))
            relations = fixture.dao()->selectUserToRoomRelationsByRoomIds(FlatSet<qint64>(ids));
        else
            relations = fixture.dao()->selectAllUserToRoomRelations();

        QCOMPARE(membershipPairs(relations), expectedPairs);
    }

    // A second write of a pair replaces its properties; a delete removes
    // only that pair; a missing pair reads as the null relation.
    void replacesDeletesAndReadsPairs()
    {
        MembershipFixture fixture(sampleMemberships);

        // The sample pair 1:2 was stored without the moderator flag, so the "*" expected below can
        // only come from this second write.
        fixture.dao()->insertOrReplaceUserToRoomRelation(MembershipFixture::relation(QStringLiteral("1:2"), true));
        fixture.dao()->deleteUserToRoomRelationByUserIdAndRoomId(1, 1);
        // User 4 and room 4 exist but the pair does not; deleting it must neither raise an error
        // nor remove another row.
        fixture.dao()->deleteUserToRoomRelationByUserIdAndRoomId(4, 4);

        QCOMPARE(membershipPairs(fixture.dao()->selectUserToRoomRelationsByUserId(1)), QStringList{"1:2*"});
        const UserToRoomRelation read = fixture.dao()->selectUserToRoomRelationByUserIdAndRoomId(1, 2);
        QCOMPARE(read.properties().toString(),
                 UserToRoomRelationProperties(true, false, true, false, RoomPermissions()).toString());
        // The first pair was deleted above; the second was never stored, though user 2 and room 2
        // both exist.
        QVERIFY(fixture.dao()->selectUserToRoomRelationByUserIdAndRoomId(1, 1).isNull());
        QVERIFY(fixture.dao()->selectUserToRoomRelationByUserIdAndRoomId(2, 2).isNull());
        // Seven sample pairs less the deleted 1:1 make six; the replacement adds no row.
        QCOMPARE(fixture.dao()->selectAllUserToRoomRelations().size(), 6);
    }

    // Everybody who shares a room with the user, the user included; a user
    // in no room shares rooms with nobody.
    void usersSharingRooms_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QList<qint64>>("expected");

        // Room 1 gives users 1 and 2, room 2 gives 1, 3, 7 and 9. User 1 is found in both but
        // listed once.
        QTest::newRow("in two rooms") << qint64(1) << QList<qint64>{1, 2, 3, 7, 9};
        // Sharing does not pass on: user 2 shares room 1 with user 1, but has no room in common
        // with user 7.
        QTest::newRow("in one shared room") << qint64(7) << QList<qint64>{1, 3, 7, 9};
        QTest::newRow("alone in a room") << qint64(5) << QList<qint64>{5};
        QTest::newRow("in no room") << qint64(4) << QList<qint64>{};
        QTest::newRow("unknown user") << qint64(42) << QList<qint64>{};
    }

    void usersSharingRooms()
    {
        QFETCH(qint64, userId);
        QFETCH(QList<qint64>, expected);
        MembershipFixture fixture(sampleMemberships);

        // The ids are compared as a list, so they must also come in ascending order.
        QCOMPARE(fixture.dao()->selectUserIdsSharingRoomsWithUserId(userId).list(), expected);
    }

    // A membership needs its user and room, and holds both in place.
    void foreignKeysHold_data()
    {
        QTest::addColumn<QString>("write");

        QTest::newRow("membership of a missing user") << "missing user";
        QTest::newRow("membership in a missing room") << "missing room";
        QTest::newRow("deleting a member") << "delete user";
        QTest::newRow("deleting a room with members") << "delete room";
    }

    void foreignKeysHold()
    {
        QFETCH(QString, write);
        MembershipFixture fixture(sampleMemberships);

        // Each write breaks one key alone: in "10:1" the room exists, in "1:5" the user does. User
        // 1 has two memberships and room 2 has four, so neither may be deleted.
        const std::optional<QString> what = raisedWhat([&] {
            if (write == QLatin1String("missing user"))
                fixture.dao()->insertOrReplaceUserToRoomRelation(MembershipFixture::relation(QStringLiteral("10:1")));
            else if (write == QLatin1String("missing room"))
                fixture.dao()->insertOrReplaceUserToRoomRelation(MembershipFixture::relation(QStringLiteral("1:5")));
            else if (write == QLatin1String("delete user"))
                fixture.storage->userDao()->deleteUserByUserId(1);
            else
                fixture.storage->roomDao()->deleteRoomByRoomId(2);
        });

        QCOMPARE(what, std::optional<QString>("constraint failed"));
        // The count is unchanged, so a refused deletion has not taken memberships with it either.
        QCOMPARE(fixture.dao()->selectAllUserToRoomRelations().size(), sampleMemberships.size());
    }

    // Reading the whole table logs its size, progress every 50000 relations
    // and at the end, and the time it took.
    void wholeTableReadLogsProgress_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("expectedLog");

        // With no relations there is no progress line, not even a final one, as there is no total
        // to take a percentage of.
        QTest::newRow("empty") << 0
                               << QStringList{"debug Reading 0 user-to-room relations...",
                                              "debug Done. Read 0 user-to-room relations in N millis."};
        QTest::newRow("a few") << 3
                               << QStringList{"debug Reading 3 user-to-room relations...", "debug 3 - 100.00%",
                                              "debug Done. Read 3 user-to-room relations in N millis."};
        // The last step and the end fall together at 100000, and the line for it must appear once,
        // not twice.
        QTest::newRow("the total on a step")
            << 100000
            << QStringList{"debug Reading 100000 user-to-room relations...", "debug 50000 - 50.00%",
                           "debug 100000 - 100.00%", "debug Done. Read 100000 user-to-room relations in N millis."};
        // 50000 of 120000 is 41.67% and 100000 is 83.33%; the end lies between steps and gets a
        // line of its own.
        QTest::newRow("the total between steps")
            << 120000
            << QStringList{"debug Reading 120000 user-to-room relations...", "debug 50000 - 41.67%",
                           "debug 100000 - 83.33%", "debug 120000 - 100.00%",
                           "debug Done. Read 120000 user-to-room relations in N millis."};
    }

    void wholeTableReadLogsProgress()
    {
        QFETCH(int, total);
        QFETCH(QStringList, expectedLog);
        // The plain fixture, because MembershipFixture already stores users and rooms with ids
        // from 1 up, which the plain INSERTs below would collide with.
        StorageFixture fixture;
        {
            // Filled on a connection of its own: 1000 users in 120 rooms each, the first pairs taken.
            SQLiteDatabase filler(fixture.path);
            // The WHERE clause numbers the pairs from 1 to 120000 and keeps those up to the total.
            // For 3 that is user 1 in rooms 1 to 3; for 100000 it ends at user 834 in room 40, as
            // 833 * 120 + 40 = 100000. For 0 no pair qualifies. A total above 120000 would need
            // more users or rooms.
            filler.exec(QStringLiteral(
                "BEGIN; "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO USER SELECT i, 'u' || i, '', 0, 0, x'', 0, 0 FROM n; "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
                "INSERT INTO ROOM SELECT i, 1, 'r' || i, x'', 0, 0 FROM n; "
                "INSERT INTO USER_TO_ROOM_RELATION SELECT u.USER_ID, r.ROOM_ID, x'' FROM USER AS u, ROOM AS r "
                "WHERE (u.USER_ID - 1) * 120 + r.ROOM_ID <= %1; "
                "COMMIT")
                            .arg(total));
        }

        UserToRoomRelationSet relations;
        QStringList logged;
        {
            LogCapture capture;
            relations = fixture.storage->userToRoomRelationDao()->selectAllUserToRoomRelations();
            logged = capture.lines();
        }

        QCOMPARE(relations.size(), total);
        // The time differs from run to run, so it is replaced by N before comparing. last() must
        // not be called on an empty list; with nothing logged, the comparison below fails instead.
        if (!logged.isEmpty())
            logged.last().replace(QRegularExpression(QStringLiteral(" in \\d+ millis\\.$")), QStringLiteral(" in N millis."));
        QCOMPARE(logged, expectedLog);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(UserToRoomRelationDaoImplTest)
#include "UserToRoomRelationDaoImplTest.moc"
