/*
 * Checks a set of user-to-room relations that is kept sorted by user id, then room id, with one
 * relation per pair. The rows write relations as short texts such as 2:7*, and helpers turn these
 * into relations and back, so whole sets compare as readable lists. Building a set from a list
 * keeps the first of two equal pairs, whereas insertOrUpdate() replaces the stored one. The lookup
 * and removal tests start from unsorted input, so they also depend on the sorting done at
 * construction.
 */
#include "RelationText.h"
#include "UserToRoomRelationSet.h"

#include <QTest>

using namespace relation_text;

namespace {

// "room:{user,user}" per map entry, joined by blanks.
QString mapText(const QMap<qint64, FlatSet<qint64>> &map)
{
    QStringList entries;
    // QMap iterates by ascending key, so rooms come out sorted. The users keep the order of
    // list(), which makes that order part of what ids() compares.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QStringList users;
        for (qint64 userId : it.value().list())
            users.append(QString::number(userId));
        entries.append(QString::number(it.key()) + QStringLiteral(":{") + users.join(QLatin1Char(','))
                       + QLatin1Char('}'));
    }
    return entries.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots as test functions. A slot named like another plus _data is not a
// test itself: it fills the table, and its partner runs once per row.
class UserToRoomRelationSetTest : public QObject
{
    Q_OBJECT

private slots:
    void construct_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("user first, then room") << QStringList{"2:7", "1:9", "2:3", "1:9"}
                                               << QStringList{"1:9", "2:3", "2:7"};
        // The star tells the two copies of a pair apart: 4:4* comes before 4:4 and survives, while
        // 1:1 comes before 1:1* and survives.
        QTest::newRow("first of a pair is kept") << QStringList{"4:4*", "1:1", "4:4", "1:1*"}
                                                 << QStringList{"1:1", "4:4*"};
        // Fails if the two ids are compared in the wrong order or merged into one number, such as
        // their sum: 2:1 must come last although its room id is the smallest.
        QTest::newRow("room id never outranks user id") << QStringList{"1:100", "2:1", "0:50"}
                                                        << QStringList{"0:50", "1:100", "2:1"};
        // Ids are ordered as signed numbers, so -5 sorts before 5 within user -1, and user -1
        // before user 0.
        QTest::newRow("negative ids") << QStringList{"-1:5", "-1:-5", "0:0"} << QStringList{"-1:-5", "-1:5", "0:0"};
    }

    void construct()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QCOMPARE(textsOf(UserToRoomRelationSet(relations(input))), expected);
    }

    void bulkBuild()
    {
        // 200 users in 100 rooms, shuffled, every pair twice.
        QList<UserToRoomRelation> input;
        for (qint64 i = 0; i < 20000; ++i) {
            // 7919 and 104729 share no factor with 20000, so both a and b pass through each value
            // from 0 to 19999 exactly once, in different orders. For i = 1, a is 7919 (user 79,
            // room 19) and b is 4729 (user 47, room 29). Another multiplier must not be divisible
            // by 2 or 5, or pairs would go missing.
            const qint64 a = (i * 7919) % 20000;
            const qint64 b = (i * 104729) % 20000;
            input.append(UserToRoomRelation(a / 100, a % 100, {}));
            input.append(UserToRoomRelation(b / 100, b % 100, {}));
        }
        const UserToRoomRelationSet set(input);
        QCOMPARE(set.size(), 20000);
        QCOMPARE(textOf(set.relations().constFirst()), QStringLiteral("0:0"));
        // With 100 rooms per user, pair u:r sits at index u * 100 + r, so index 101 is user 1,
        // room 1.
        QCOMPARE(textOf(set.relations().at(101)), QStringLiteral("1:1"));
        QCOMPARE(textOf(set.relations().constLast()), QStringLiteral("199:99"));
        QCOMPARE(set.userIds().list().size(), 200);
        QCOMPARE(set.roomIds().list().size(), 100);
    }

    void relation_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QString>("expected"); // empty for the null relation
        // The casts are needed: Qt Test checks the type of a cell against its column, and a plain
        // int does not match qint64.
        QTest::newRow("first") << qint64(1) << qint64(9) << "1:9*";
        QTest::newRow("inner") << qint64(2) << qint64(3) << "2:3";
        QTest::newRow("last") << qint64(2) << qint64(7) << "2:7";
        // 2:3 is in the set, so a lookup that mixes up its two arguments would find it here.
        QTest::newRow("swapped pair") << qint64(3) << qint64(2) << "";
        QTest::newRow("user without that room") << qint64(1) << qint64(3) << "";
        // Room 5 falls between 2:3 and 2:7. A search that returns the nearest position without
        // comparing the pair it finds would wrongly report 2:7.
        QTest::newRow("room between two") << qint64(2) << qint64(5) << "";
        QTest::newRow("beyond all") << qint64(9) << qint64(1) << "";
    }

    void relation()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(QString, expected);
        const UserToRoomRelationSet set(relations({"2:7", "1:9*", "2:3"}));
        const UserToRoomRelation found = set.relation(userId, roomId);
        QCOMPARE(found.isNull(), expected.isEmpty());
        // QString treats null and empty strings as equal, so QString() matches the empty text of
        // the rows that expect nothing.
        QCOMPARE(found.isNull() ? QString() : textOf(found), expected);
        if (found.isNull()) {
            QCOMPARE(found.userId(), 0);
            QCOMPARE(found.roomId(), 0);
        }
    }

    void insertOrUpdate_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QStringList>("expected");
        // Already in set order. The inserted relations carry a star, so a replacement shows up in
        // the result even though the ids stay the same.
        const QStringList three{"1:9", "2:3", "2:7"};
        QTest::newRow("into empty") << QStringList{} << "5:5*" << QStringList{"5:5*"};
        QTest::newRow("after all: same user") << three << "2:8*" << QStringList{"1:9", "2:3", "2:7", "2:8*"};
        QTest::newRow("after all: next user") << three << "3:1*" << QStringList{"1:9", "2:3", "2:7", "3:1*"};
        QTest::newRow("replaces the last") << three << "2:7*" << QStringList{"1:9", "2:3", "2:7*"};
        QTest::newRow("replaces an inner one") << three << "2:3*" << QStringList{"1:9", "2:3*", "2:7"};
        QTest::newRow("replaces the first") << three << "1:9*" << QStringList{"1:9*", "2:3", "2:7"};
        QTest::newRow("between rooms of a user") << three << "2:5*" << QStringList{"1:9", "2:3", "2:5*", "2:7"};
        // Room 99 is larger than the other rooms, yet the relation goes before 2:3 because the
        // user id decides first.
        QTest::newRow("larger room, smaller user") << three << "1:99*" << QStringList{"1:9", "1:99*", "2:3", "2:7"};
        QTest::newRow("before all") << three << "0:100*" << QStringList{"0:100*", "1:9", "2:3", "2:7"};
    }

    void insertOrUpdate()
    {
        QFETCH(QStringList, initial);
        QFETCH(QString, inserted);
        QFETCH(QStringList, expected);
        UserToRoomRelationSet set(relations(initial));
        // The namespace must be spelled out: inside this class the plain name relation finds the
        // test slot, which hides the helper.
        set.insertOrUpdate(relation_text::relation(inserted));
        QCOMPARE(textsOf(set), expected);
    }

    void remove_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first") << qint64(1) << qint64(9) << QStringList{"2:3", "2:7"};
        QTest::newRow("inner") << qint64(2) << qint64(3) << QStringList{"1:9", "2:7"};
        QTest::newRow("last") << qint64(2) << qint64(7) << QStringList{"1:9", "2:3"};
        // Removing a pair that is not stored leaves the set as it was, even when its user and its
        // room both occur in other relations.
        QTest::newRow("absent pair") << qint64(1) << qint64(3) << QStringList{"1:9", "2:3", "2:7"};
        QTest::newRow("swapped pair") << qint64(9) << qint64(1) << QStringList{"1:9", "2:3", "2:7"};
    }

    void remove()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(QStringList, expected);
        UserToRoomRelationSet set(relations({"2:7", "1:9", "2:3"}));
        set.remove(userId, roomId);
        QCOMPARE(textsOf(set), expected);
    }

    void ids_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QList<qint64>>("roomIds");
        QTest::addColumn<QString>("usersByRoom");
        QTest::newRow("empty") << QStringList{} << QList<qint64>{} << QList<qint64>{} << "";
        QTest::newRow("shared room") << QStringList{"1:9", "2:3", "2:9"} << QList<qint64>{1, 2} << QList<qint64>{3, 9}
                                     << "3:{2} 9:{1,2}";
        // User order visits the rooms as 2, 8, 1, 8, 1, so the room ids have to be sorted and
        // freed of duplicates separately. Room 8 collects users 1 and 3, room 1 users 3 and 5.
        QTest::newRow("rooms out of user order")
            << QStringList{"5:1", "1:8", "3:1", "1:2", "3:8"} << QList<qint64>{1, 3, 5} << QList<qint64>{1, 2, 8}
            << "1:{3,5} 2:{1} 8:{1,3}";
    }

    void ids()
    {
        QFETCH(QStringList, input);
        QFETCH(QList<qint64>, userIds);
        QFETCH(QList<qint64>, roomIds);
        QFETCH(QString, usersByRoom);
        const UserToRoomRelationSet set(relations(input));
        QCOMPARE(set.userIds().list(), userIds);
        QCOMPARE(set.roomIds().list(), roomIds);
        QCOMPARE(mapText(set.userIdsByRoomId()), usersByRoom);
    }

    void debugText()
    {
        QCOMPARE(UserToRoomRelationSet().toString(), QStringLiteral("UserToRoomRelationSet[]"));
        const UserToRoomRelationSet set(relations({"12:34*", "5:6"}));
        // The properties text comes from the properties themselves, so this comparison covers just
        // the ids, separators and brackets around it.
        QCOMPARE(set.toString(), QStringLiteral("UserToRoomRelationSet[5:6:") + set.relations().at(0).properties().toString()
                                     + QStringLiteral(", 12:34:") + set.relations().at(1).properties().toString()
                                     + QStringLiteral("]"));
        // Pins what the star stands for in the test texts: a relation whose moderator flag is set.
        QVERIFY(set.toString().contains(QStringLiteral("12:34:UserToRoomRelationProperties[m_isModerator=true, ")));
    }
};

// Supplies a main() that runs without a GUI. The moc include after it is required because a class
// with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(UserToRoomRelationSetTest)
#include "UserToRoomRelationSetTest.moc"
