#include "RoomSet.h"

#include <QTest>

namespace {

Room makeRoom(qint64 id, const QString &name)
{
    return Room(id, id % 2 ? RoomType::Public : RoomType::Private, name, RoomProperties(), 100 + id, 200 + id);
}

// Each room named after its position in the list, so a test can tell which
// of several rooms with one id was kept.
QList<Room> roomsWithIds(const QList<qint64> &ids)
{
    QList<Room> rooms;
    for (qsizetype i = 0; i < ids.size(); ++i)
        rooms.append(makeRoom(ids.at(i), QStringLiteral("r%1").arg(i)));
    return rooms;
}

QList<qint64> idsOf(const RoomSet &set)
{
    QList<qint64> ids;
    for (const Room &room : set.rooms())
        ids.append(room.roomId());
    return ids;
}

QStringList namesOf(const RoomSet &set)
{
    QStringList names;
    for (const Room &room : set.rooms())
        names.append(room.roomName());
    return names;
}

} // namespace

class RoomSetTest : public QObject
{
    Q_OBJECT

private slots:
    void construct_data()
    {
        QTest::addColumn<QList<qint64>>("input");
        QTest::addColumn<QStringList>("expected"); // names of the kept rooms, in set order
        QTest::newRow("empty") << QList<qint64>{} << QStringList{};
        QTest::newRow("unsorted with a duplicate") << QList<qint64>{5, 3, 5, 9} << QStringList{"r1", "r0", "r3"};
        QTest::newRow("all the same") << QList<qint64>{7, 7, 7} << QStringList{"r0"};
        QTest::newRow("negative and zero") << QList<qint64>{0, -4, 2} << QStringList{"r1", "r0", "r2"};
        QTest::newRow("descending") << QList<qint64>{4, 3, 2, 1} << QStringList{"r3", "r2", "r1", "r0"};
    }

    void construct()
    {
        QFETCH(QList<qint64>, input);
        QFETCH(QStringList, expected);
        const RoomSet set(roomsWithIds(input));
        QCOMPARE(namesOf(set), expected);
        QVERIFY(std::is_sorted(set.rooms().cbegin(), set.rooms().cend(),
                               [](const Room &a, const Room &b) { return a.roomId() <= b.roomId(); }));
        QCOMPARE(RoomSet().size(), 0);
    }

    void bulkBuild()
    {
        // A large shuffled list with every id twice builds one sorted set.
        QList<qint64> ids;
        for (qint64 i = 0; i < 20000; ++i)
            ids << (i * 7919) % 20000 << (i * 104729) % 20000;
        const RoomSet set(roomsWithIds(ids));
        QCOMPARE(set.size(), 20000);
        QCOMPARE(set.roomIds().list().size(), 20000);
        QCOMPARE(set.rooms().constFirst().roomId(), 0);
        QCOMPARE(set.rooms().constLast().roomId(), 19999);
    }

    void lookup_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("wanted");
        QTest::addColumn<bool>("found");
        QTest::newRow("first") << QList<qint64>{3, 5, 9} << qint64(3) << true;
        QTest::newRow("inner") << QList<qint64>{3, 5, 9} << qint64(5) << true;
        QTest::newRow("last") << QList<qint64>{3, 5, 9} << qint64(9) << true;
        QTest::newRow("gap") << QList<qint64>{3, 5, 9} << qint64(4) << false;
        QTest::newRow("below all") << QList<qint64>{3, 5, 9} << qint64(-1) << false;
        QTest::newRow("above all") << QList<qint64>{3, 5, 9} << qint64(10) << false;
        QTest::newRow("empty set") << QList<qint64>{} << qint64(0) << false;
    }

    void lookup()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, wanted);
        QFETCH(bool, found);
        const Room room = RoomSet(roomsWithIds(ids)).room(wanted);
        QCOMPARE(room.isNull(), !found);
        QCOMPARE(room.roomId(), found ? wanted : 0);
        QCOMPARE(room.createdUtcMillis(), found ? 100 + wanted : 0);
        if (!found)
            QCOMPARE(room.toString(), QStringLiteral("Room[Null]"));
    }

    void insertOrUpdate_data()
    {
        QTest::addColumn<QList<qint64>>("initial");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("into empty") << QList<qint64>{} << qint64(4) << QList<qint64>{4};
        QTest::newRow("larger than all appends") << QList<qint64>{3, 5, 9} << qint64(12) << QList<qint64>{3, 5, 9, 12};
        QTest::newRow("last id replaces") << QList<qint64>{3, 5, 9} << qint64(9) << QList<qint64>{3, 5, 9};
        QTest::newRow("between two") << QList<qint64>{3, 5, 9} << qint64(6) << QList<qint64>{3, 5, 6, 9};
        QTest::newRow("inner id replaces") << QList<qint64>{3, 5, 9} << qint64(5) << QList<qint64>{3, 5, 9};
        QTest::newRow("first id replaces") << QList<qint64>{3, 5, 9} << qint64(3) << QList<qint64>{3, 5, 9};
        QTest::newRow("smaller than all") << QList<qint64>{3, 5, 9} << qint64(-2) << QList<qint64>{-2, 3, 5, 9};
    }

    void insertOrUpdate()
    {
        QFETCH(QList<qint64>, initial);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, expected);
        RoomSet set(roomsWithIds(initial));
        set.insertOrUpdate(makeRoom(id, QStringLiteral("new")));
        QCOMPARE(idsOf(set), expected);
        QCOMPARE(set.room(id).roomName(), QStringLiteral("new"));
        QCOMPARE(namesOf(set).count(QStringLiteral("new")), 1);
    }

    void remove_data()
    {
        QTest::addColumn<QList<qint64>>("initial");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("absent") << QList<qint64>{3, 5, 9} << qint64(4) << QList<qint64>{3, 5, 9};
        QTest::newRow("above all") << QList<qint64>{3, 5, 9} << qint64(10) << QList<qint64>{3, 5, 9};
        QTest::newRow("first") << QList<qint64>{3, 5, 9} << qint64(3) << QList<qint64>{5, 9};
        QTest::newRow("inner") << QList<qint64>{3, 5, 9} << qint64(5) << QList<qint64>{3, 9};
        QTest::newRow("last") << QList<qint64>{3, 5, 9} << qint64(9) << QList<qint64>{3, 5};
        QTest::newRow("empty set") << QList<qint64>{} << qint64(5) << QList<qint64>{};
    }

    void remove()
    {
        QFETCH(QList<qint64>, initial);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, expected);
        RoomSet set(roomsWithIds(initial));
        set.remove(id);
        QCOMPARE(idsOf(set), expected);
    }

    void roomsByIds_data()
    {
        QTest::addColumn<QList<qint64>>("wanted");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("listed backwards") << QList<qint64>{9, 3} << QList<qint64>{3, 9};
        QTest::newRow("listed twice") << QList<qint64>{5, 5, 3, 5} << QList<qint64>{3, 5};
        QTest::newRow("unknown ids ignored") << QList<qint64>{4, 9, 100, -3} << QList<qint64>{9};
        QTest::newRow("none listed") << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("all") << QList<qint64>{9, 5, 3} << QList<qint64>{3, 5, 9};
    }

    void roomsByIds()
    {
        QFETCH(QList<qint64>, wanted);
        QFETCH(QList<qint64>, expected);
        const RoomSet set({makeRoom(3, "c"), makeRoom(9, "i"), makeRoom(5, "e")});
        const RoomSet found = set.roomsByIds(wanted);
        QCOMPARE(idsOf(found), expected);
        for (const Room &room : found.rooms())
            QCOMPARE(room.toString(), set.room(room.roomId()).toString());
    }

    void roomsByIdsOverManyIds()
    {
        // Every third id of a large set, listed backwards with repeats.
        QList<qint64> ids;
        for (qint64 i = 0; i < 30000; ++i)
            ids.append(i);
        const RoomSet set(roomsWithIds(ids));
        QList<qint64> wanted;
        QList<qint64> expected;
        for (qint64 i = 29999 + 3000; i >= -3000; --i) {
            if (i % 3 == 0) {
                wanted << i << i;
                if (i >= 0 && i < 30000)
                    expected.prepend(i);
            }
        }
        QCOMPARE(idsOf(set.roomsByIds(wanted)), expected);
    }

    void roomIds()
    {
        QCOMPARE(RoomSet(roomsWithIds({9, 3, 5, 3})).roomIds().list(), (QList<qint64>{3, 5, 9}));
        QCOMPARE(RoomSet().roomIds().list(), QList<qint64>{});
    }

    void debugText()
    {
        QCOMPARE(RoomSet().toString(), QStringLiteral("RoomSet[]"));
        const Room a = makeRoom(2, "a");
        const Room b = makeRoom(1, "b");
        QCOMPARE(RoomSet({a, b}).toString(), QStringLiteral("RoomSet[") + b.toString() + QStringLiteral(", ")
                                                  + a.toString() + QStringLiteral("]"));
        QVERIFY(b.toString().startsWith(QStringLiteral("Room[m_roomId=1, m_roomType.name()=Public, m_roomName=b, ")));
    }
};

QTEST_GUILESS_MAIN(RoomSetTest)
#include "RoomSetTest.moc"
