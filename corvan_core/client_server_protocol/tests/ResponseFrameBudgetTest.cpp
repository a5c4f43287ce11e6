#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include "DataFrame.h"

#include <QTest>

#include <iterator>

using namespace client_server_protocol;

namespace {

// Rooms of the sizes given, from id 1 on; each member a user of his own
// from id 1000 on, and the target, user 1, in every room.
UsersToRoomsChart responseFrameBudgetChart(const QList<int> &roomSizes, qint64 otherUsers)
{
    constexpr qint64 target = 1;
    QMap<qint64, qint64> users{{target, 5}};
    QMap<qint64, qint64> rooms;
    QList<UserToRoomRelation> relations;
    qint64 nextUserId = 1000;
    for (qsizetype i = 0; i < roomSizes.size(); ++i) {
        const qint64 roomId = i + 1;
        rooms.insert(roomId, 7);
        relations.append(UserToRoomRelation(target, roomId, UserToRoomRelationProperties()));
        for (int member = 1; member < roomSizes.at(i); ++member) {
            users.insert(nextUserId, 6);
            relations.append(UserToRoomRelation(nextUserId++, roomId, UserToRoomRelationProperties()));
        }
    }
    // Users of no room of the target, below his id and above every member's.
    for (qint64 i = 0; i < otherUsers; ++i)
        users.insert(i % 2 ? -i : 100000000 + i, 8);
    return UsersToRoomsChart(target, users, rooms, relations);
}

} // namespace

// Id and time answers hold the lower part of a range that would overflow a
// frame, and their range ends where that part ends, so that the client asks
// again from there.
class ResponseFrameBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void idTimesOfARange_data()
    {
        QTest::addColumn<qint64>("entries");
        QTest::addColumn<qint64>("held");
        const qint64 fitting = ResponseFrameBudget::MaxBytes / ResponseFrameBudget::IdTimeBytes;
        QTest::newRow("none") << qint64(0) << qint64(0);
        QTest::newRow("a few") << qint64(3) << qint64(3);
        QTest::newRow("just fitting") << fitting << fitting;
        QTest::newRow("one more than fits") << fitting + 1 << fitting;
        QTest::newRow("twice what fits") << 2 * fitting << fitting;
    }

    void idTimesOfARange()
    {
        QFETCH(qint64, entries);
        QFETCH(qint64, held);
        // Ids 10, 12, 14 ... in a range from 1 to far beyond them.
        QMap<qint64, qint64> times;
        for (qint64 i = 0; i < entries; ++i)
            times.insert(10 + 2 * i, 1000 + i);
        const EntityIdRange asked(1, 1000000000);
        EntityIdRange range = asked;

        const EntityIdToLastModifiedMap taken = ResponseFrameBudget().takeIdTimes(EntityIdToLastModifiedMap(times), &range);

        QCOMPARE(taken.size(), held);
        if (held > 0) {
            QCOMPARE(taken.begin().key(), qint64(10));
            QCOMPARE(std::prev(taken.end()).key(), 10 + 2 * (held - 1));
        }
        // Cut: the range ends just before the first id left out.
        QCOMPARE(range.firstEntityId(), asked.firstEntityId());
        QCOMPARE(range.lastEntityId(), held < entries ? 10 + 2 * held - 1 : asked.lastEntityId());
        const TextMessageIdToLastModifiedResponse answer(7, 3, range, taken);
        QVERIFY(answer.toByteArray(false).size() <= DataFrame::DefaultMaxDataLength);
    }

    void chart_data()
    {
        QTest::addColumn<QList<int>>("roomSizes");
        QTest::addColumn<qint64>("otherUsers");
        QTest::addColumn<QList<qint64>>("sentRooms");
        QTest::addColumn<bool>("isEveryUserSent");

        QTest::newRow("fitting as it is") << QList<int>{3, 1, 2} << qint64(10) << QList<qint64>{1, 2, 3} << true;
        // A room too large alone leaves the rooms after it their place.
        QTest::newRow("a room of 30,000 members before small ones")
            << QList<int>{2, 30000, 2, 3} << qint64(10) << QList<qint64>{1, 3, 4} << true;
        QTest::newRow("rooms of 20,000 members each")
            << QList<int>{20000, 20000, 20000} << qint64(10) << QList<qint64>{1} << true;
        // Users of no room sent go last, as they fit; the target and the
        // members of the rooms sent stay.
        QTest::newRow("a million users besides the rooms")
            << QList<int>{2, 3} << qint64(1000000) << QList<qint64>{1, 2} << false;
    }

    // A chart that a frame would not hold goes with the rooms that fit,
    // each with its memberships and its members, then as many other users
    // as fit; one that fits goes as it is.
    void chart()
    {
        QFETCH(QList<int>, roomSizes);
        QFETCH(qint64, otherUsers);
        QFETCH(QList<qint64>, sentRooms);
        QFETCH(bool, isEveryUserSent);
        const UsersToRoomsChart whole = responseFrameBudgetChart(roomSizes, otherUsers);

        const UsersToRoomsChart sent = ResponseFrameBudget().takeChart(whole);

        QCOMPARE(sent.targetUserId(), whole.targetUserId());
        QCOMPARE(sent.roomIdToLastModifiedPairs().keys(), sentRooms);
        const QMap<qint64, qint64> &users = sent.userIdToLastModifiedPairs();
        QVERIFY(users.contains(whole.targetUserId()));
        for (const UserToRoomRelation &relation : sent.userToRoomRelations()) {
            QVERIFY(sentRooms.contains(relation.roomId()));
            QVERIFY(users.contains(relation.userId()));
        }
        qint64 members = 0;
        for (qint64 roomId : sentRooms)
            members += roomSizes.at(roomId - 1);
        QCOMPARE(sent.userToRoomRelations().size(), members);
        if (isEveryUserSent) {
            QCOMPARE(users.size(), whole.userIdToLastModifiedPairs().size());
        } else {
            // The target is a member of every room.
            const qint64 roomUsers = members - sentRooms.size() + 1;
            QVERIFY2(users.size() > roomUsers + otherUsers / 4 && users.size() < roomUsers + otherUsers,
                     qPrintable(QString::number(users.size())));
        }
        if (sentRooms.size() == roomSizes.size() && isEveryUserSent)
            QCOMPARE(sent.checksum(), whole.checksum());
        QVERIFY(UsersToRoomsChartResponse(7, sent).toByteArray(false).size() <= DataFrame::DefaultMaxDataLength);
    }
};

QTEST_GUILESS_MAIN(ResponseFrameBudgetTest)
#include "ResponseFrameBudgetTest.moc"
