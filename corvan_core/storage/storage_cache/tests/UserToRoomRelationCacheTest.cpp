/*
 * Checks the relation cache against the SQL table beneath it. Most tests fill the table through
 * fixture.sql, read through fixture.cache and compare both answers as text. A row written through
 * fixture.sql bypasses the cache, which lets a test tell a remembered answer from a fresh one. The
 * remaining tests cover how room mates are merged from rooms of many sizes, when membership
 * changes are reported, and the debug text before and after loading.
 */
#include "CacheFixture.h"
#include "UserToRoomRelationCache.h"

#include <QSet>
#include <QTest>

using storage_cache_impl::UserToRoomRelationCache;

namespace {

// A null relation becomes "null", so a lookup that finds nothing is compared like any other. A
// moderator gets a trailing star: user 3 as moderator of room 1 gives "3:1*".
QString relationText(const UserToRoomRelation &relation)
{
    if (relation.isNull())
        return QStringLiteral("null");
    return QStringLiteral("%1:%2%3")
        .arg(relation.userId())
        .arg(relation.roomId())
        .arg(relation.properties().isModerator() ? "*" : "");
}

// Keeps the order of the set, so comparing two results also checks that the cache and the table
// deliver relations in the same order.
QStringList relationTexts(const UserToRoomRelationSet &relations)
{
    QStringList texts;
    for (const UserToRoomRelation &relation : relations.relations())
        texts.append(relationText(relation));
    return texts;
}

// Users 1..6 and rooms 1..4; room 1 holds users 1, 2, 3; room 2 users 3, 4;
// room 3 user 5; user 6 is in no room.
void addMemberships(CacheFixture &fixture)
{
    // Users and rooms must exist first: a relation that names an absent one is refused, as
    // reportsMembershipChanges shows with user 9 and room 9.
    fixture.addUsersAndRooms(6, 4);
    // These writes go past the cache, so it is still unloaded when a test begins.
    for (const auto &[userId, roomId] : QList<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 3}})
        fixture.sql->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(userId, roomId));
}

} // namespace

// Each test builds a CacheFixture of its own, and a data-driven one builds a new one per row, so
// no membership carries over. A slot ending in _data supplies the rows for the slot of the same
// name.
class UserToRoomRelationCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // Every read equals the table's answer, before and after the cache's
    // own writes, loaded by a read or by a write.
    void readsEqualTheTable_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QStringList>("operations"); // "+user:room[*]", "-user:room"
        for (const bool loadFirst : {false, true}) {
            // A plain C string, because addRow formats the row's name in the manner of printf.
            const char *when = loadFirst ? "loaded" : "not loaded";
            QTest::addRow("%s: as stored", when) << loadFirst << QStringList{};
            QTest::addRow("%s: a join", when) << loadFirst << QStringList{"+6:2"};
            QTest::addRow("%s: a replaced relation", when) << loadFirst << QStringList{"+3:1*"};
            QTest::addRow("%s: a room's last member leaves", when) << loadFirst << QStringList{"-5:3"};
            // User 6 is in no room, so this deletes a relation that does not exist.
            QTest::addRow("%s: leaving a room one is not in", when) << loadFirst << QStringList{"-6:1"};
            QTest::addRow("%s: a member leaves and comes back", when) << loadFirst << QStringList{"-3:1", "+3:1*"};
        }
    }

    void readsEqualTheTable()
    {
        QFETCH(bool, loadFirst);
        QFETCH(QStringList, operations);
        CacheFixture fixture;
        addMemberships(fixture);
        UserToRoomRelationDao *cached = fixture.cache->userToRoomRelationDao();
        UserToRoomRelationDao *table = fixture.sql->userToRoomRelationDao();
        // This read loads the cache and leaves an answer for user 3 behind, so the operations
        // below must update the relations held and drop that answer. Without it, the first
        // operation meets an unloaded cache.
        if (loadFirst)
            cached->selectUserIdsSharingRoomsWithUserId(3);
        for (const QString &operation : operations) {
            const bool isModerator = operation.endsWith(QLatin1Char('*'));
            // For "+3:1*", mid(1) drops the sign, remove() drops the star and split() leaves "3"
            // and "1".
            const QStringList ids = operation.mid(1).remove(QLatin1Char('*')).split(QLatin1Char(':'));
            if (operation.startsWith(QLatin1Char('+')))
                cached->insertOrReplaceUserToRoomRelation(
                    CacheFixture::relation(ids.at(0).toLongLong(), ids.at(1).toLongLong(), isModerator));
            else
                cached->deleteUserToRoomRelationByUserIdAndRoomId(ids.at(0).toLongLong(), ids.at(1).toLongLong());
        }
        QCOMPARE(relationTexts(cached->selectAllUserToRoomRelations()),
                 relationTexts(table->selectAllUserToRoomRelations()));
        // Ids 0 and 7 lie just outside the users 1..6, and as room ids 5 to 7 are unknown too, so
        // answers for absent ids are compared as well.
        for (qint64 id = 0; id <= 7; ++id) {
            QCOMPARE(relationTexts(cached->selectUserToRoomRelationsByUserId(id)),
                     relationTexts(table->selectUserToRoomRelationsByUserId(id)));
            QCOMPARE(relationTexts(cached->selectUserToRoomRelationsByRoomId(id)),
                     relationTexts(table->selectUserToRoomRelationsByRoomId(id)));
            QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(id)),
                     idsText(table->selectUserIdsSharingRoomsWithUserId(id)));
            for (qint64 roomId = 0; roomId <= 4; ++roomId)
                QCOMPARE(relationText(cached->selectUserToRoomRelationByUserIdAndRoomId(id, roomId)),
                         relationText(table->selectUserToRoomRelationByUserIdAndRoomId(id, roomId)));
        }
        // The sets cover no room at all, ids given out of order, room 4 without members, the
        // unknown room 9, and all rooms together.
        for (const FlatSet<qint64> &roomIds :
             {FlatSet<qint64>{}, FlatSet<qint64>{2, 1}, FlatSet<qint64>{4, 3, 9}, FlatSet<qint64>{1, 2, 3, 4}})
            QCOMPARE(relationTexts(cached->selectUserToRoomRelationsByRoomIds(roomIds)),
                     relationTexts(table->selectUserToRoomRelationsByRoomIds(roomIds)));
        // Several users' room mates at once are the union of each one's.
        for (const FlatSet<qint64> &userIds : {FlatSet<qint64>{}, FlatSet<qint64>{6}, FlatSet<qint64>{4, 1},
                                               FlatSet<qint64>{9, 5, 6}, FlatSet<qint64>{1, 2, 3, 4, 5, 6, 7}}) {
            // The expected union is built from the table's answers for single users. For users 4
            // and 1 these are 3,4 and 1,2,3; the FlatSet drops the repeated 3, which leaves
            // "1,2,3,4".
            QList<qint64> each;
            for (const qint64 userId : userIds.list())
                each.append(table->selectUserIdsSharingRoomsWithUserId(userId).list());
            const QString expected = idsText(FlatSet<qint64>(each));
            QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserIds(userIds)), expected);
            // The table has its own query for several users, so it is held to the same union.
            QCOMPARE(idsText(table->selectUserIdsSharingRoomsWithUserIds(userIds)), expected);
        }
    }

    // Who shares a room is remembered per user until the next relation
    // write through the cache.
    void sharingUsersAreRememberedUntilARelationWrite()
    {
        CacheFixture fixture;
        addMemberships(fixture);
        UserToRoomRelationDao *cached = fixture.cache->userToRoomRelationDao();
        // User 3 is in room 1 with users 1 and 2 and in room 2 with user 4. He counts among his
        // own room mates.
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(3)), QStringLiteral("1,2,3,4"));
        // An empty answer is remembered too, which the next two lines rely on.
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(6)), QString());
        // Written straight to the table, so the cache has no way to notice it.
        fixture.sql->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(6, 1));
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(6)), QString());
        // User 5 joins room 2, where user 3 is. This write goes through the cache, so the answer
        // remembered for user 3 must not survive it.
        cached->insertOrReplaceUserToRoomRelation(CacheFixture::relation(5, 2));
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(3)), QStringLiteral("1,2,3,4,5"));
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(6)), QString()); // the relation 6:1 is unseen
        // Clearing drops the relations held as well as the answers. The next read loads the table
        // again and finds user 6 in room 1.
        fixture.cache->clearCache();
        QCOMPARE(idsText(cached->selectUserIdsSharingRoomsWithUserId(6)), QStringLiteral("1,2,3,6"));
    }

    // Who shares a room with user 1 is the union of his rooms' members,
    // whatever their sizes and order: a room much smaller than the ids
    // merged so far has its members looked up there instead of merged.
    void sharingUsersOfRoomsOfManySizes_data()
    {
        using Rooms = QList<QList<qint64>>;
        QTest::addColumn<Rooms>("otherMembers"); // of rooms 1, 2, ... besides user 1
        const auto range = [](qint64 first, qint64 last) {
            QList<qint64> ids;
            for (qint64 id = first; id <= last; ++id)
                ids.append(id);
            return ids;
        };
        // One large room, then 80 small ones that each bring one new user and one already known:
        // userId 100 gives {100, 4}, since 100 % 7 + 2 is 4. The second id stays within 2..8,
        // inside the first room.
        Rooms newcomers{range(2, 60)};
        for (qint64 userId = 100; userId < 180; ++userId)
            newcomers.append(QList<qint64>{userId, userId % 7 + 2});
        // The reverse order: 40 rooms with one other member each come before the large one, so the
        // merged ids are still few when it arrives.
        Rooms smallFirst;
        for (qint64 userId = 100; userId < 140; ++userId)
            smallFirst.append(QList<qint64>{userId});
        smallFirst.append(range(2, 60));
        QTest::newRow("no room") << Rooms{};
        // User 1 is put into each of these rooms, so the expected answer is he alone, unlike "no
        // room", where it is empty.
        QTest::newRow("alone in his rooms") << Rooms{{}, {}, {}};
        QTest::newRow("one room") << Rooms{{3, 2}};
        QTest::newRow("rooms of one size") << Rooms{{2, 3, 4}, {4, 5, 6}, {6, 7, 2}};
        // All the small rooms lie within 2..60, including both of its ends, and so add nobody.
        QTest::newRow("small rooms inside a large one") << Rooms{{5}, range(2, 60), {7, 9}, {60}, {2}};
        QTest::newRow("small rooms with newcomers") << newcomers;
        QTest::newRow("small rooms first") << smallFirst;
        QTest::newRow("rooms growing") << Rooms{{2}, range(2, 5), range(4, 20), range(10, 80), {81}};
    }

    void sharingUsersOfRoomsOfManySizes()
    {
        // The alias Rooms is local to the _data slot. The type written out here is the same one,
        // as QFETCH requires.
        QFETCH(QList<QList<qint64>>, otherMembers);
        CacheFixture fixture;
        // 200 users cover the highest id in the rows, 179, and each list gets a room.
        fixture.addUsersAndRooms(200, int(otherMembers.size()));
        UserToRoomRelationDao *table = fixture.sql->userToRoomRelationDao();
        QSet<qint64> expected;
        for (qsizetype index = 0; index < otherMembers.size(); ++index) {
            const qint64 roomId = index + 1;
            table->insertOrReplaceUserToRoomRelation(CacheFixture::relation(1, roomId));
            // Inserted per room, so that the expected set stays empty when user 1 has no room.
            expected.insert(1);
            for (qint64 userId : otherMembers.at(index)) {
                table->insertOrReplaceUserToRoomRelation(CacheFixture::relation(userId, roomId));
                expected.insert(userId);
            }
        }
        const FlatSet<qint64> sharing =
            fixture.cache->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserId(1);
        // A QSet iterates in no fixed order; going through a FlatSet gives both texts the same
        // order.
        QCOMPARE(idsText(sharing), idsText(FlatSet<qint64>(QList<qint64>(expected.cbegin(), expected.cend()))));
    }

    // A user whose other rooms bring nobody new gets the ids of his largest
    // room as they are kept, without a copy: each of his rooms cost a new
    // copy of all the ids merged before it, 10^8 steps for a user of 100,000
    // rooms beside one of 1,000 members.
    void sharingUsersOfSmallRoomsInsideALargeOneAreNotCopied()
    {
        CacheFixture fixture;
        fixture.addUsersAndRooms(40, 40);
        UserToRoomRelationDao *table = fixture.sql->userToRoomRelationDao();
        for (qint64 userId = 1; userId <= 40; ++userId)
            table->insertOrReplaceUserToRoomRelation(CacheFixture::relation(userId, 1));
        // Room 2 holds users 1 and 2, room 3 users 1 and 3, and so on up to room 40. Both members
        // are already in room 1, so none of these rooms adds an id.
        for (qint64 roomId = 2; roomId <= 40; ++roomId) {
            table->insertOrReplaceUserToRoomRelation(CacheFixture::relation(1, roomId));
            table->insertOrReplaceUserToRoomRelation(CacheFixture::relation(roomId, roomId));
        }
        UserToRoomRelationDao *cached = fixture.cache->userToRoomRelationDao();
        // Room 1 holds the members of his own room as well.
        const FlatSet<qint64> ofRoom = cached->selectUserIdsSharingRoomsWithUserId(40);
        const FlatSet<qint64> ofUser1 = cached->selectUserIdsSharingRoomsWithUserId(1);
        QCOMPARE(ofUser1.list().size(), 40);
        QCOMPARE(idsText(ofUser1), idsText(ofRoom));
        // Equal contents are not enough here: isSharedWith holds only while both lists refer to
        // the same data, so a merge that built an equal copy would fail.
        QVERIFY(ofUser1.list().isSharedWith(ofRoom.list()));
    }

    // The user and room of each relation made or deleted are reported after
    // the table took the write; a flag set on a kept relation changes no
    // membership, and a refused write changes nothing: neither reports.
    void reportsMembershipChanges()
    {
        CacheFixture fixture;
        addMemberships(fixture);
        // The handler is set on the concrete cache class, hence the cast from the DAO interface.
        auto *cached = static_cast<UserToRoomRelationCache *>(fixture.cache->userToRoomRelationDao());
        QStringList reported;
        QStringList seenByHandler;
        // The handler reads the cache while the write is still being reported, which records what
        // a listener sees at that moment.
        cached->setMembershipChangedHandler([&](qint64 userId, qint64 roomId) {
            reported.append(QStringLiteral("%1:%2").arg(userId).arg(roomId));
            seenByHandler.append(relationTexts(cached->selectUserToRoomRelationsByUserId(userId)).join(' '));
        });
        cached->insertOrReplaceUserToRoomRelation(CacheFixture::relation(6, 4));
        cached->deleteUserToRoomRelationByUserIdAndRoomId(3, 1);
        cached->insertOrReplaceUserToRoomRelation(CacheFixture::relation(2, 1, true));
        // Neither user 9 nor, below, room 9 exists, so both writes are refused.
        QVERIFY(CacheFixture::raises(
            [&] { cached->insertOrReplaceUserToRoomRelation(CacheFixture::relation(9, 1)); }));
        QVERIFY(CacheFixture::raises(
            [&] { cached->insertOrReplaceUserToRoomRelation(CacheFixture::relation(1, 9)); }));
        QCOMPARE(reported, (QStringList{"6:4", "3:1"}));
        // User 6 is already in room 4 when his report comes, and user 3 has only room 2 left when
        // his does.
        QCOMPARE(seenByHandler, (QStringList{"6:4", "3:2"}));
        // The flag was stored although nothing was reported. The two checks after it show that the
        // refused writes left no relation in the cache.
        QVERIFY(relationTexts(cached->selectUserToRoomRelationsByUserId(2)).contains(QStringLiteral("2:1*")));
        QVERIFY(cached->selectUserToRoomRelationsByUserId(9).isEmpty());
        QCOMPARE(relationTexts(cached->selectUserToRoomRelationsByUserId(1)), QStringList{"1:1"});
    }

    void debugText()
    {
        CacheFixture fixture;
        addMemberships(fixture);
        // Sections count from 0, so this takes the fourth part of the text, the one of this cache.
        const QString notLoaded = fixture.cache->toString().section(", ", 3, 3);
        QCOMPARE(notLoaded, QStringLiteral("UserToRoomRelationCache[]"));
        // Asking for room 1 alone loads the whole table: the size below is 6, not the 3 members of
        // that room.
        fixture.cache->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(1);
        QVERIFY2(fixture.cache->toString().contains(
                     "UserToRoomRelationCache[m_bundlePtr->toString()=UserToRoomRelationBundle[m_size=6]]"),
                 qPrintable(fixture.cache->toString()));
    }
};

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(UserToRoomRelationCacheTest)
#include "UserToRoomRelationCacheTest.moc"
