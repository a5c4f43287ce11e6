/*
 * Checks that the user, room and picture DAOs of the cache give the same answers as the SQL DAOs
 * beneath them. Operations written as short strings are applied through the cache, then results
 * are turned back into text and compared with the expected lists, often for the cache and the
 * table in turn. Many cases run twice, once with the cache read in full beforehand and once
 * without, because a write takes effect differently when there is memory to keep in step. Other
 * cases write past the cache through fixture.sql to show which answers come from memory and which
 * from the table.
 */
#include "CacheFixture.h"

#include <QTest>

namespace {

// "+id:name" writes the user (a trailing "*" makes it an administrator),
// "-id" deletes it; "+id" and "-id" on rooms likewise.
void applyUserOperation(UserDao *users, const QString &operation)
{
    // For "+2:bob*" the body is "2:bob*"; the star is chopped off and the split gives "2" and
    // "bob". An insert must contain a colon, since parts.at(1) has no fallback.
    const QString body = operation.mid(1);
    if (operation.startsWith(QLatin1Char('-'))) {
        users->deleteUserByUserId(body.toLongLong());
        return;
    }
    const bool isAdmin = body.endsWith(QLatin1Char('*'));
    const QStringList parts = body.chopped(isAdmin ? 1 : 0).split(QLatin1Char(':'));
    users->insertOrReplaceUser(CacheFixture::user(parts.at(0).toLongLong(), parts.at(1), isAdmin));
}

// The cache over a table that holds user 1 "ann", loaded first or not,
// after the operations.
UserDao *userCacheAfter(CacheFixture &fixture, bool loadFirst, const QStringList &operations)
{
    // The first user is written through fixture.sql, past the cache, so a cache that has not been
    // loaded must get "ann" from the table.
    fixture.sql->userDao()->insertOrReplaceUser(CacheFixture::user(1, QStringLiteral("ann")));
    UserDao *users = fixture.cache->userDao();
    // The result is dropped on purpose: the read is made only so that the operations below meet a
    // cache that already holds the users.
    if (loadFirst)
        users->selectAllUsers();
    for (const QString &operation : operations)
        applyUserOperation(users, operation);
    // The pointer is the one fixture.cache hands out, so the caller uses it only while its fixture
    // lives and does not delete it.
    return users;
}

// Writes a user in the form the "+" operations take, so user 2 "bob" as administrator gives
// "2:bob*". A null user gives "null", which the lookup rows use for a name that finds nobody.
QString userText(const User &user)
{
    if (user.isNull())
        return QStringLiteral("null");
    // The second arg() fills %2 and %3 in one pass, so a percent sequence inside a name is not
    // taken for a place marker.
    return QStringLiteral("%1:%2%3").arg(user.userId()).arg(user.userName(), user.isAdmin() ? "*" : "");
}

// Keeps the order of the set, so comparing the result with a list checks the sorting as well as
// the contents.
QStringList userTexts(const UserSet &users)
{
    QStringList texts;
    for (const User &user : users.users())
        texts.append(userText(user));
    return texts;
}

} // namespace

// Qt Test runs the private slots; one ending in _data supplies the rows for the slot of the same
// name. Each test builds its own CacheFixture, so rows can be reordered or added freely.
class UserAndRoomCachesTest : public QObject
{
    Q_OBJECT

private slots:
    void userCacheFollowsItsWrites_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("byName"); // "name=user text"
        // Values in a row must follow the order of the addColumn calls above. The prefix in the
        // row name tells the two runs apart when one fails.
        for (const bool loadFirst : {false, true}) {
            const char *when = loadFirst ? "loaded" : "not loaded";
            // Users are written as 7, 2, 5 and must come back as 1, 2, 5, 7.
            QTest::addRow("%s: inserted in any order, kept by id", when)
                << loadFirst << QStringList{"+7:gina", "+2:bob*", "+5:eve"} << QStringList{"1:ann", "2:bob*", "5:eve", "7:gina"}
                << QStringList{"gina=7:gina", "bob=2:bob*"};
            QTest::addRow("%s: a rename frees the old name", when)
                << loadFirst << QStringList{"+1:anna"} << QStringList{"1:anna"}
                << QStringList{"ann=null", "anna=1:anna"};
            // The order matters: user 1 has to give up "ann" before user 2 asks for it, as a name
            // in use is refused.
            QTest::addRow("%s: a name freed by a rename can be taken", when)
                << loadFirst << QStringList{"+1:anna", "+2:ann"} << QStringList{"1:anna", "2:ann"}
                << QStringList{"ann=2:ann", "anna=1:anna"};
            QTest::addRow("%s: a deleted user's name finds nobody", when)
                << loadFirst << QStringList{"+2:bob", "-1"} << QStringList{"2:bob"} << QStringList{"ann=null"};
            QTest::addRow("%s: names match exactly", when)
                << loadFirst << QStringList{} << QStringList{"1:ann"}
                << QStringList{"ANN=null", "Ann=null", "ann =null", "ann=1:ann"};
            QTest::addRow("%s: deleting an absent user", when)
                << loadFirst << QStringList{"-9"} << QStringList{"1:ann"} << QStringList{"ann=1:ann"};
        }
    }

    void userCacheFollowsItsWrites()
    {
        QFETCH(bool, loadFirst);
        QFETCH(QStringList, operations);
        QFETCH(QStringList, all);
        QFETCH(QStringList, byName);
        CacheFixture fixture;
        UserDao *users = userCacheAfter(fixture, loadFirst, operations);

        // This full read comes before the name lookups, so even in the "not loaded" rows those
        // lookups follow a selectAllUsers.
        QCOMPARE(userTexts(users->selectAllUsers()), all);
        // The table is compared with the same list, which shows that the writes reached it and did
        // not stop in memory.
        QCOMPARE(userTexts(fixture.sql->userDao()->selectAllUsers()), all);
        for (const QString &lookup : byName) {
            // The text before the first equals sign is the name and the rest is the answer:
            // "bob=2:bob*" gives "bob" and "2:bob*".
            const QString name = lookup.section(QLatin1Char('='), 0, 0);
            QCOMPARE(userText(users->selectUserByUserName(name)), lookup.section(QLatin1Char('='), 1));
        }
        // The expected administrators are derived from the star, in unchanged order. In the first
        // row that leaves "2:bob*" on one side and "1:ann", "5:eve", "7:gina" on the other.
        QStringList admins;
        QStringList others;
        for (const QString &text : all)
            (text.endsWith(QLatin1Char('*')) ? admins : others).append(text);
        QCOMPARE(userTexts(users->selectUsersByIsAdmin(true)), admins);
        QCOMPARE(userTexts(users->selectUsersByIsAdmin(false)), others);
        // The DAO pointer must stay the same from call to call, so callers may hold on to it.
        QCOMPARE(fixture.cache->userDao(), users);
    }

    // The index by case-folded name follows creates, renames and deletions,
    // loaded or not; the cache answers as the table does. User 1 is "ann".
    void userNamesIgnoringCase_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QStringList>("operations");
        // Nothing after the equals sign means that no user is found. Names in these rows must not
        // contain spaces, because the space separates users.
        QTest::addColumn<QStringList>("lookups"); // "name=user texts, space-separated"
        for (const bool loadFirst : {false, true}) {
            const char *when = loadFirst ? "loaded" : "not loaded";
            // "anna=" and "an=" show that the whole name has to match, not just a beginning.
            QTest::addRow("%s: any letter case", when)
                << loadFirst << QStringList{} << QStringList{"ANN=1:ann", "aNn=1:ann", "ann=1:ann", "anna=", "an="};
            QTest::addRow("%s: created", when)
                << loadFirst << QStringList{"+2:Bob"} << QStringList{"BOB=2:Bob", "bob=2:Bob", "ann=1:ann"};
            // Ids 9 and 4 are written in that order but the answer runs 1, 4, 9. The row also
            // shows that names differing only in case may exist side by side.
            QTest::addRow("%s: names differing in case alone, in id order", when)
                << loadFirst << QStringList{"+9:ANN", "+4:Ann"} << QStringList{"ann=1:ann 4:Ann 9:ANN"};
            QTest::addRow("%s: renamed to another name", when)
                << loadFirst << QStringList{"+1:Anna"} << QStringList{"ANN=", "ANNA=1:Anna"};
            // The case-folded key is "ann" before and after, so an index that added the new entry
            // and then removed the old key would lose the user.
            QTest::addRow("%s: renamed in case alone", when)
                << loadFirst << QStringList{"+1:ANN"} << QStringList{"ann=1:ANN"};
            // Two users share one folded key here; renaming user 1 must take out that user alone
            // and leave user 2 to be found.
            QTest::addRow("%s: renamed away from a shared name", when)
                << loadFirst << QStringList{"+2:Ann", "+1:bea"} << QStringList{"ann=2:Ann", "BEA=1:bea"};
            QTest::addRow("%s: a name freed by a rename, taken in another case", when)
                << loadFirst << QStringList{"+1:anna", "+2:ANN"} << QStringList{"ann=2:ANN", "anna=1:anna"};
            QTest::addRow("%s: deleted", when) << loadFirst << QStringList{"-1"} << QStringList{"ANN="};
            QTest::addRow("%s: one of two deleted", when)
                << loadFirst << QStringList{"+2:Ann", "-1"} << QStringList{"ANN=2:Ann"};
            QTest::addRow("%s: deleted and created again", when)
                << loadFirst << QStringList{"-1", "+3:Ann"} << QStringList{"ann=3:Ann"};
        }
    }

    void userNamesIgnoringCase()
    {
        QFETCH(bool, loadFirst);
        QFETCH(QStringList, operations);
        QFETCH(QStringList, lookups);
        CacheFixture fixture;
        UserDao *users = userCacheAfter(fixture, loadFirst, operations);

        // Unlike the exact-name test, no full read comes first, so in the "not loaded" rows the
        // first lookup itself meets the unloaded cache.
        for (const QString &lookup : lookups) {
            const QString name = lookup.section(QLatin1Char('='), 0, 0);
            const QString expected = lookup.section(QLatin1Char('='), 1);
            // An empty set joins to an empty string, which equals the expected text of a lookup
            // such as "ANN=".
            QCOMPARE(userTexts(users->selectUsersByUserNameIgnoringCase(name)).join(QLatin1Char(' ')), expected);
            QCOMPARE(userTexts(fixture.sql->userDao()->selectUsersByUserNameIgnoringCase(name)).join(QLatin1Char(' ')),
                     expected);
        }
    }

    // A write the table refuses leaves memory as the table is.
    void refusedWritesLeaveMemoryAlone_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::newRow("not loaded") << false;
        QTest::newRow("loaded") << true;
    }

    void refusedWritesLeaveMemoryAlone()
    {
        QFETCH(bool, loadFirst);
        CacheFixture fixture;
        fixture.addUsersAndRooms(2, 1);
        // The relation ties user 1 to room 1, which gives the table its reason to refuse the two
        // deletions below.
        fixture.cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(1, 1));
        // The setup wrote through the cache, so it is cleared to make the "not loaded" row start
        // without anything in memory.
        fixture.cache->clearCache();
        if (loadFirst) {
            fixture.cache->userDao()->selectAllUsers();
            fixture.cache->roomDao()->selectAllRooms();
        }
        // User 2 asks for "user1", which user 1 holds. A cache that changed its memory before the
        // table accepted the write, and did not undo it, would fail the checks below.
        QVERIFY(CacheFixture::raises(
            [&] { fixture.cache->userDao()->insertOrReplaceUser(CacheFixture::user(2, QStringLiteral("user1"))); }));
        QVERIFY(CacheFixture::raises([&] { fixture.cache->userDao()->deleteUserByUserId(1); }));
        QVERIFY(CacheFixture::raises([&] { fixture.cache->roomDao()->deleteRoomByRoomId(1); }));
        QCOMPARE(userTexts(fixture.cache->userDao()->selectAllUsers()), (QStringList{"1:user1", "2:user2"}));
        // The refused rename must also leave the index by name alone, so "user2" still leads to
        // user 2.
        QCOMPARE(userText(fixture.cache->userDao()->selectUserByUserName(QStringLiteral("user2"))),
                 QStringLiteral("2:user2"));
        QCOMPARE(fixture.cache->roomDao()->selectAllRooms().size(), 1);
    }

    // Once loaded, reads come from memory: rows written behind the cache's
    // back stay unseen until the cache is cleared.
    void readsComeFromMemory()
    {
        CacheFixture fixture;
        fixture.addUsersAndRooms(1, 1);
        // Nothing here loads the cache explicitly; the test counts on addUsersAndRooms having left
        // users and rooms in memory. User 2 and room 2 then go straight to the table.
        fixture.sql->userDao()->insertOrReplaceUser(CacheFixture::user(2, QStringLiteral("bob")));
        fixture.sql->roomDao()->insertOrReplaceRoom(CacheFixture::room(2));
        QVERIFY(fixture.cache->userDao()->selectUserByUserId(2).isNull());
        QVERIFY(fixture.cache->userDao()->selectUserByUserName(QStringLiteral("bob")).isNull());
        QVERIFY(fixture.cache->roomDao()->selectRoomByRoomId(2).isNull());
        // Only the first three comma-separated parts of the text are compared, so what the other
        // caches print does not matter. The counts stay at one user and one room although the
        // table holds two of each.
        QCOMPARE(fixture.cache->toString().section(", ", 0, 2),
                 QStringLiteral("StorageCacheImpl[UserCache[1], UserPictureCache[0], RoomCache[m_roomSetPtr->size()=1]"));
        fixture.cache->clearCache();
        QCOMPARE(userText(fixture.cache->userDao()->selectUserByUserName(QStringLiteral("bob"))), QStringLiteral("2:bob"));
        QCOMPARE(fixture.cache->roomDao()->selectRoomByRoomId(2).roomId(), 2);
    }

    void roomCacheFollowsItsWrites_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QStringList>("operations"); // "+id:name", "-id"
        QTest::addColumn<QStringList>("rooms");      // "id:name"
        for (const bool loadFirst : {false, true}) {
            const char *when = loadFirst ? "loaded" : "not loaded";
            QTest::addRow("%s: inserted in any order", when)
                << loadFirst << QStringList{"+9:x", "+3:y"} << QStringList{"1:one", "3:y", "9:x"};
            QTest::addRow("%s: replaced", when) << loadFirst << QStringList{"+1:uno"} << QStringList{"1:uno"};
            QTest::addRow("%s: deleted", when) << loadFirst << QStringList{"+2:two", "-1"} << QStringList{"2:two"};
            QTest::addRow("%s: deleting an absent room", when) << loadFirst << QStringList{"-5"} << QStringList{"1:one"};
        }
    }

    void roomCacheFollowsItsWrites()
    {
        QFETCH(bool, loadFirst);
        QFETCH(QStringList, operations);
        QFETCH(QStringList, rooms);
        CacheFixture fixture;
        fixture.sql->roomDao()->insertOrReplaceRoom(CacheFixture::room(1, QStringLiteral("one")));
        RoomDao *cached = fixture.cache->roomDao();
        if (loadFirst)
            cached->selectAllRooms();
        for (const QString &operation : operations) {
            // A deletion such as "-5" has no colon, so parts holds only "5"; value(1) would give
            // an empty name where at(1) would be out of range.
            const QStringList parts = operation.mid(1).split(QLatin1Char(':'));
            if (operation.startsWith(QLatin1Char('+')))
                cached->insertOrReplaceRoom(CacheFixture::room(parts.at(0).toLongLong(), parts.value(1)));
            else
                cached->deleteRoomByRoomId(parts.at(0).toLongLong());
        }
        // The cast gives both elements the same type, which the braced list needs to be deduced.
        for (RoomDao *dao : {cached, static_cast<RoomDao *>(fixture.sql->roomDao())}) {
            QStringList texts;
            // Naming the set keeps it alive for the whole loop, which matters if rooms() returns a
            // reference into it.
            const RoomSet stored = dao->selectAllRooms();
            for (const Room &room : stored.rooms())
                texts.append(QStringLiteral("%1:%2").arg(room.roomId()).arg(room.roomName()));
            QCOMPARE(texts, rooms);
        }
        // Ids 0 to 10 take in the rooms used by the rows and also absent ones, so the answer for a
        // missing room is compared with the table's too.
        for (qint64 roomId = 0; roomId <= 10; ++roomId)
            QCOMPARE(cached->selectRoomByRoomId(roomId).toString(), fixture.sql->roomDao()->selectRoomByRoomId(roomId).toString());
    }

    // On an empty store the next id is 1 for both. The empty brackets after RoomCache show that
    // asking for it did not load the rooms, as a loaded cache prints its size there.
    void idCountersDoNotLoad()
    {
        CacheFixture fixture;
        QCOMPARE(fixture.cache->userDao()->nextUserId(), 1);
        QCOMPARE(fixture.cache->roomDao()->nextRoomId(), 1);
        QCOMPARE(fixture.cache->toString().section(", ", 0, 2),
                 QStringLiteral("StorageCacheImpl[UserCache[0], UserPictureCache[0], RoomCache[]"));
    }

    // Pictures are never kept: what the table holds is what the cache answers.
    void userPicturesGoToTheTable()
    {
        CacheFixture fixture;
        fixture.addUsersAndRooms(3, 0);
        UserPictureDao *pictures = fixture.cache->userPictureDao();
        pictures->insertOrReplaceUserPicture(UserPicture(1, QByteArray("png"), UserPictureProperties(), 5, 7));
        // This picture is written past the cache, yet the next read must find it without any
        // clearCache, unlike users and rooms.
        fixture.sql->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(3, QByteArray("jpg"), UserPictureProperties(), 5, 9));
        QCOMPARE(pictures->selectUserPictureByUserId(3).imageData(), QByteArray("jpg"));
        QCOMPARE(pictures->selectLastModifiedByUserId(1), 7);
        // User 2 exists but has no picture, which is answered with -1.
        QCOMPARE(pictures->selectLastModifiedByUserId(2), -1);
        QCOMPARE(pictures->countUserPictures(), 2);
        // Asking for users 1, 2 and 3 must equal asking the table for 1 and 3: a user without a
        // picture is left out of the result, not listed with -1.
        QCOMPARE(pictures->selectLastModifiedByUserIds({1, 2, 3}),
                 fixture.sql->userPictureDao()->selectLastModifiedByUserIds({1, 3}));
        pictures->deleteUserPictureByUserId(1);
        QVERIFY(fixture.sql->userPictureDao()->selectUserPictureByUserId(1).isNull());
        // Only users 1 to 3 were added, so a picture for user 8 must be refused, and the error
        // must pass through the cache to the caller.
        QVERIFY(CacheFixture::raises([&] {
            pictures->insertOrReplaceUserPicture(UserPicture(8, QByteArray("x"), UserPictureProperties(), 1, 1));
        }));
    }
};

// The guiless main needs no display. The .moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(UserAndRoomCachesTest)
#include "UserAndRoomCachesTest.moc"
