/*
 * Checks that a relation bundle keeps its two indexes, by user and by room, in step with each
 * other through building, inserting and removing. Relations are written as short texts such as
 * "2:9" for user 2 in room 9, and the operations put a + or - in front. After the writes
 * invariantBroken() rebuilds both groupings from all() and compares them with the indexes. One
 * test also watches the shared storage of the sets, to prove that a write leaves unrelated users
 * and rooms untouched.
 */
#include "RelationText.h"
#include "UserToRoomRelationBundle.h"

#include <QMap>
#include <QTest>

#include <algorithm>

using namespace relation_text;

namespace {

// A QHash has no fixed order, so its keys must be sorted before they can be compared with a list.
QList<qint64> sortedKeys(const QHash<qint64, UserToRoomRelationSet> &index)
{
    QList<qint64> keys = index.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Empty when both indexes hold exactly the relations of all(), grouped by
// user and by room, with the same properties, and no empty set; otherwise
// what differs.
QString invariantBroken(const UserToRoomRelationBundle &bundle)
{
    // A QMap returns its keys in ascending order, which makes them comparable with sortedKeys().
    QMap<qint64, QStringList> byUser;
    QMap<qint64, QStringList> byRoom;
    const UserToRoomRelationSet all = bundle.all();
    // The bundle's own size is compared with the number of relations in all(), so a count that
    // drifts from the content is caught first.
    if (all.size() != bundle.size())
        return QStringLiteral("size %1 of %2 relations").arg(bundle.size()).arg(all.size());
    // all() runs by user and then by room. The texts of a user are thus collected by ascending
    // room and those of a room by ascending user, the order expected of the indexed sets.
    for (const UserToRoomRelation &relation : all.relations()) {
        byUser[relation.userId()].append(textOf(relation));
        byRoom[relation.roomId()].append(textOf(relation));
    }
    // The maps hold only ids that have a relation, so a key left behind with an empty set shows up
    // as a difference here.
    if (sortedKeys(bundle.byUserId()) != byUser.keys())
        return QStringLiteral("user keys differ");
    if (sortedKeys(bundle.byRoomId()) != byRoom.keys())
        return QStringLiteral("room keys differ");
    // The texts include the star, so a relation that was replaced in only one of the indexes is
    // found as well.
    for (auto it = byUser.cbegin(); it != byUser.cend(); ++it) {
        if (textsOf(bundle.relationsByUserId(it.key())) != it.value())
            return QStringLiteral("user %1: ").arg(it.key()) + textsOf(bundle.relationsByUserId(it.key())).join(' ');
    }
    for (auto it = byRoom.cbegin(); it != byRoom.cend(); ++it) {
        if (textsOf(bundle.relationsByRoomId(it.key())) != it.value())
            return QStringLiteral("room %1: ").arg(it.key()) + textsOf(bundle.relationsByRoomId(it.key())).join(' ');
    }
    return QString();
}

// User 2 and room 9 have two relations each, the other users and rooms one, so a removal can
// either shrink a set or drop its key.
const QStringList Initial{"1:9", "2:3", "2:9", "3:1"};

} // namespace

class UserToRoomRelationBundleTest : public QObject
{
    Q_OBJECT

private slots:
    void changes_data()
    {
        QTest::addColumn<QStringList>("operations"); // "+user:room[*]" inserts, "-user:room" removes
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QList<qint64>>("users");
        QTest::addColumn<QList<qint64>>("rooms");
        QTest::newRow("built from the set") << QStringList{} << Initial << QList<qint64>{1, 2, 3}
                                            << QList<qint64>{1, 3, 9};
        QTest::newRow("insert of a new user and room")
            << QStringList{"+0:5*"} << QStringList{"0:5*", "1:9", "2:3", "2:9", "3:1"} << QList<qint64>{0, 1, 2, 3}
            << QList<qint64>{1, 3, 5, 9};
        // The pair is already there, so the number of relations stays at four; only the star must
        // appear, under user 2 and under room 9 alike.
        QTest::newRow("insert of an existing pair replaces it everywhere")
            << QStringList{"+2:9*"} << QStringList{"1:9", "2:3", "2:9*", "3:1"} << QList<qint64>{1, 2, 3}
            << QList<qint64>{1, 3, 9};
        // 3:1 is the only relation of user 3 and of room 1, so both keys have to go.
        QTest::newRow("remove a room's last relation") << QStringList{"-3:1"} << QStringList{"1:9", "2:3", "2:9"}
                                                       << QList<qint64>{1, 2} << QList<qint64>{3, 9};
        // Both keys stay: user 2 still has room 3, and room 9 still has user 1.
        QTest::newRow("remove one of a user's relations") << QStringList{"-2:9"} << QStringList{"1:9", "2:3", "3:1"}
                                                          << QList<qint64>{1, 2, 3} << QList<qint64>{1, 3, 9};
        // User 1 and room 3 both exist, just not as a pair, while user 9 is unknown. Neither may
        // change the bundle.
        QTest::newRow("remove an absent pair") << QStringList{"-1:3", "-9:9"} << Initial << QList<qint64>{1, 2, 3}
                                               << QList<qint64>{1, 3, 9};
        QTest::newRow("remove, then insert again") << QStringList{"-3:1", "+3:1*"}
                                                   << QStringList{"1:9", "2:3", "2:9", "3:1*"}
                                                   << QList<qint64>{1, 2, 3} << QList<qint64>{1, 3, 9};
        QTest::newRow("remove everything") << QStringList{"-1:9", "-2:3", "-2:9", "-3:1"} << QStringList{}
                                           << QList<qint64>{} << QList<qint64>{};
    }

    void changes()
    {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, all);
        QFETCH(QList<qint64>, users);
        QFETCH(QList<qint64>, rooms);
        UserToRoomRelationBundle bundle{UserToRoomRelationSet(relations(Initial))};
        for (const QString &operation : operations) {
            // The new variable hides the function of the same name already in its own initializer,
            // so the namespace must be spelled out. mid(1) cuts off the sign.
            const UserToRoomRelation relation = relation_text::relation(operation.mid(1));
            if (operation.startsWith(QLatin1Char('+')))
                bundle.insert(relation);
            else
                bundle.remove(relation.userId(), relation.roomId());
        }
        QCOMPARE(textsOf(bundle.all()), all);
        QCOMPARE(sortedKeys(bundle.byUserId()), users);
        QCOMPARE(sortedKeys(bundle.byRoomId()), rooms);
        // Matching lists and keys don't prove that each index holds the right relations under each
        // key, so the groupings are checked too.
        const QString broken = invariantBroken(bundle);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(bundle.toString(), QStringLiteral("UserToRoomRelationBundle[m_size=%1]").arg(all.size()));
    }

    // A write changes only its user's and its room's sets: every other set
    // still shares its storage with a copy taken before. Nor is the table
    // the bundle was made of kept as one list of every relation, which each
    // write would move from its pair on: a user added to thousands of rooms
    // moved every membership of the server thousands of times.
    void writesChangeOnlyTheirUserAndRoom_data()
    {
        QTest::addColumn<QString>("operation"); // as in changes()
        // 0 can mean "none" because no row changes user 0 or room 0. Room 0 does exist in the
        // table, so a row that changed it could not be expressed this way.
        QTest::addColumn<qint64>("changedUserId"); // 0 for none
        QTest::addColumn<qint64>("changedRoomId");
        QTest::newRow("insert of the lowest user") << "+1:50" << qint64(1) << qint64(50);
        QTest::newRow("insert of a new user") << "+30:4*" << qint64(30) << qint64(4);
        QTest::newRow("insert into the middle") << "+15:1" << qint64(15) << qint64(1);
        QTest::newRow("replace") << "+20:5*" << qint64(20) << qint64(5);
        QTest::newRow("remove") << "-7:4" << qint64(7) << qint64(4);
        // User 29 has no other room, so its key disappears, while room 5 only loses one of its
        // members.
        QTest::newRow("remove a user's last room") << "-29:5" << qint64(29) << qint64(5);
        // 7 leaves remainder 1 and 5 leaves 2, so the pair is absent, although the user and the
        // room are both known. Not even a copy of their sets may be made.
        QTest::newRow("remove an absent pair") << "-7:5" << qint64(0) << qint64(0);
    }

    void writesChangeOnlyTheirUserAndRoom()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, changedUserId);
        QFETCH(qint64, changedRoomId);
        // Users 1..28 in the rooms whose id shares their remainder by 3, up
        // to 30; user 29 in room 5 alone.
        QList<UserToRoomRelation> input{UserToRoomRelation(29, 5, {})};
        // User 7, for example, gets the rooms 1, 4, 7 and so on up to 28, ten in all.
        for (qint64 userId = 1; userId < 29; ++userId) {
            for (qint64 roomId = userId % 3; roomId < 30; roomId += 3)
                input.append(UserToRoomRelation(userId, roomId, {}));
        }
        const UserToRoomRelationSet table(input);
        UserToRoomRelationBundle bundle(table);
        // True only while no other list shares the table's storage, so the bundle must have copied
        // the relations out instead of holding on to the list.
        QVERIFY(table.relations().isDetached());
        // These copies share their storage with the bundle's sets and must be taken before the
        // write. While they live, a write to a set has to move it to new storage, which is what
        // the check below detects.
        QMap<qint64, UserToRoomRelationSet> usersBefore;
        for (auto it = bundle.byUserId().cbegin(); it != bundle.byUserId().cend(); ++it)
            usersBefore.insert(it.key(), it.value());
        QMap<qint64, UserToRoomRelationSet> roomsBefore;
        for (auto it = bundle.byRoomId().cbegin(); it != bundle.byRoomId().cend(); ++it)
            roomsBefore.insert(it.key(), it.value());

        const UserToRoomRelation relation = relation_text::relation(operation.mid(1));
        if (operation.startsWith(QLatin1Char('+')))
            bundle.insert(relation);
        else
            bundle.remove(relation.userId(), relation.roomId());

        // Lists the ids whose set is new or no longer shares its storage with the copy, and then
        // the ids that have vanished, such as user 29 after its last removal. Content is not
        // compared, so a set rewritten with equal relations counts as changed.
        const auto rewritten = [](const QHash<qint64, UserToRoomRelationSet> &now,
                                  const QMap<qint64, UserToRoomRelationSet> &before) {
            QList<qint64> keys;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const auto old = before.constFind(it.key());
                if (old == before.cend() || !it->relations().isSharedWith(old->relations()))
                    keys.append(it.key());
            }
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (!now.contains(it.key()))
                    keys.append(it.key());
            }
            std::sort(keys.begin(), keys.end());
            return keys;
        };
        const QList<qint64> none;
        // Exactly one user and one room may be listed, or none at all when the pair was absent.
        QCOMPARE(rewritten(bundle.byUserId(), usersBefore), changedUserId == 0 ? none : QList<qint64>{changedUserId});
        QCOMPARE(rewritten(bundle.byRoomId(), roomsBefore), changedRoomId == 0 ? none : QList<qint64>{changedRoomId});
        const QString broken = invariantBroken(bundle);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // The ids are chosen to exist on the other side: 9 is a room and 2 is a user. Looking into the
    // wrong index would therefore find relations instead of the empty set.
    void lookupsOfAbsentKeys()
    {
        const UserToRoomRelationBundle bundle{UserToRoomRelationSet(relations(Initial))};
        QVERIFY(bundle.relationsByUserId(9).isEmpty());
        QVERIFY(bundle.relationsByRoomId(2).isEmpty());
        QVERIFY(!bundle.byUserId().contains(9));
        QVERIFY(!bundle.byRoomId().contains(2));
        QCOMPARE(UserToRoomRelationBundle().toString(), QStringLiteral("UserToRoomRelationBundle[m_size=0]"));
    }

    // The result is one set ordered by user and room. The order of the listed ids doesn't matter,
    // repeats add nothing, and unknown ids are skipped.
    void relationsByUserIds_data()
    {
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("listed backwards") << QList<qint64>{2, 1} << QStringList{"1:9", "2:3", "2:9"};
        QTest::newRow("listed twice") << QList<qint64>{2, 3, 2} << QStringList{"2:3", "2:9", "3:1"};
        QTest::newRow("unknown users") << QList<qint64>{7, 0, -1} << QStringList{};
        QTest::newRow("none listed") << QList<qint64>{} << QStringList{};
        QTest::newRow("all") << QList<qint64>{3, 1, 2} << Initial;
    }

    void relationsByUserIds()
    {
        QFETCH(QList<qint64>, userIds);
        QFETCH(QStringList, expected);
        const UserToRoomRelationBundle bundle{UserToRoomRelationSet(relations(Initial))};
        QCOMPARE(textsOf(bundle.relationsByUserIds(userIds)), expected);
    }

    void relationsByRoomIds_data()
    {
        QTest::addColumn<QList<qint64>>("roomIds");
        QTest::addColumn<QStringList>("expected");
        // Appending room 3 to room 9 would give 1:9, 2:9, 2:3. The result must be merged by user,
        // so 2:3 goes between the two relations of room 9.
        QTest::newRow("rooms interleave by user") << QList<qint64>{9, 3} << QStringList{"1:9", "2:3", "2:9"};
        QTest::newRow("listed twice") << QList<qint64>{1, 9, 1} << QStringList{"1:9", "2:9", "3:1"};
        QTest::newRow("rooms without members") << QList<qint64>{2, 0, -1} << QStringList{};
        QTest::newRow("none listed") << QList<qint64>{} << QStringList{};
        QTest::newRow("all") << QList<qint64>{9, 1, 3} << Initial;
    }

    void relationsByRoomIds()
    {
        QFETCH(QList<qint64>, roomIds);
        QFETCH(QStringList, expected);
        const UserToRoomRelationBundle bundle{UserToRoomRelationSet(relations(Initial))};
        QCOMPARE(textsOf(bundle.relationsByRoomIds(roomIds)), expected);
    }

    void largeBundle()
    {
        // 300 users, each in the rooms whose id shares its remainder by 7.
        QList<UserToRoomRelation> input;
        // Users are added from the highest down, so the input is not in the order of the set. Each
        // user gets 700 / 7 = 100 rooms.
        for (qint64 userId = 299; userId >= 0; --userId) {
            for (qint64 roomId = userId % 7; roomId < 700; roomId += 7)
                input.append(UserToRoomRelation(userId, roomId, {}));
        }
        // The braces matter: with parentheses around the set this line would declare a function
        // instead of a bundle.
        UserToRoomRelationBundle bundle{UserToRoomRelationSet(input)};
        QCOMPARE(bundle.all().size(), 300 * 100);
        QCOMPARE(bundle.byUserId().size(), 300);
        QCOMPARE(bundle.byRoomId().size(), 700);
        // The members are the users with remainder 3: (297 - 3) / 7 + 1 = 43.
        QCOMPARE(bundle.relationsByRoomId(3).size(), 43); // users 3, 10, ..., 297
        QString broken = invariantBroken(bundle);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));

        // One id repeated many times costs one user's relations.
        const QList<qint64> repeated(200000, 5);
        // The repeats must collapse to user 5's 100 relations, not add up to 200000 times as many.
        QCOMPARE(bundle.relationsByUserIds(repeated).size(), 100);

        // Each even user loses its lowest room, user 8 for example room 1. These pairs all exist,
        // so 150 relations go, but no user or room is left without any.
        for (qint64 userId = 0; userId < 300; userId += 2)
            bundle.remove(userId, userId % 7);
        QCOMPARE(bundle.all().size(), 300 * 100 - 150);
        // Checked again because the many removals had to reach both indexes.
        broken = invariantBroken(bundle);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }
};

QTEST_GUILESS_MAIN(UserToRoomRelationBundleTest)
#include "UserToRoomRelationBundleTest.moc"
