/*
 * Checks how stored local data items are written, read and deleted, and how a stored cache
 * snapshot is thrown away once the data behind it changes. That invalidation is done by triggers
 * in the database itself, here called guards: storing a snapshot creates them, a row written to
 * another table fires them, and deleting snapshots by type drops them. The tests act through the
 * DAOs of a StorageFixture or GuardedFixture, then destroy the storage object and read the schema
 * from the database file. Each test function builds a fixture of its own, so no rows or guards
 * carry over between data rows.
 */
#include "LocalDataItemDao.h"
#include "RoomDao.h"
#include "ServerPropertyDao.h"
#include "StorageFixture.h"
#include "UserDao.h"
#include "UserPictureDao.h"
#include "UserSessionSnapshotDao.h"
#include "UserToRoomRelationDao.h"

#include <QTest>

#include <functional>

namespace {

// The data rows below give these types as numbers: 1 for the read marks and 2 for the snapshot,
// the same 2 that the guards compare DATA_TYPE with.
const LocalDataItemDataType localDataTestReadMarks = LocalDataItemDataType::TextMessagesReadTimestamps;
const LocalDataItemDataType localDataTestSnapshot = LocalDataItemDataType::StorageCache;

// Keeps the order of the items, so a comparison with a list of ids also checks how the DAO sorted
// them.
QList<qint64> localDataTestIds(const QList<LocalDataItem> &items)
{
    QList<qint64> ids;
    for (const LocalDataItem &item : items)
        ids.append(item.localDataItemId());
    return ids;
}

// The triggers in the order they were created.
QStringList localDataTestTriggers(const QString &path)
{
    // Sorting by rowid gives a fixed order, which lets the tests compare whole lists instead of
    // sets.
    return committedRows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY rowid"));
}

// A user 1 with a picture, a room 1 with user 1 as member, a server
// property and a session snapshot, then a stored cache snapshot (item 100)
// and read marks (item 101).
struct GuardedFixture : StorageFixture
{
    // The user and the room come before the picture, the membership and the session that carry
    // their ids. One row in each of these tables gives the later updates and deletes something to
    // hit.
    GuardedFixture()
    {
        storage->userDao()->insertOrReplaceUser(
            User(1, QStringLiteral("alice"), QString(), UserStatus::Active, false, UserProperties(), 0, 0));
        storage->userPictureDao()->insertOrReplaceUserPicture(UserPicture(1, "png", UserPictureProperties(), 0, 0));
        storage->roomDao()->insertOrReplaceRoom(Room(1, RoomType::Public, QString(), RoomProperties(), 0, 0));
        storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(1, 1, UserToRoomRelationProperties()));
        storage->serverPropertyDao()->insertOrReplaceServerProperty(ServerProperty::fromServerId("id"));
        storage->userSessionSnapshotDao()->insertUserSessionSnapshot(
            UserSessionSnapshot("\x01\x02", 1, UserSessionSnapshotProperties(), 0));
        storage->localDataItemDao()->insertOrReplaceLocalDataItem(LocalDataItem(101, localDataTestReadMarks, "marks"));
        // This has to be the last write. Storing the snapshot creates the guards, and a user or
        // room written after it would delete it again before the test begins.
        storage->localDataItemDao()->insertOrReplaceLocalDataItem(LocalDataItem(100, localDataTestSnapshot, "cache"));
    }

    // Lists the snapshot ids first and the read marks after them, whatever order they were stored
    // in: {100, 101} for an untouched fixture, {101} once a guard has fired. The limit -1 asks for
    // all items.
    QList<qint64> remainingItems()
    {
        return localDataTestIds(storage->localDataItemDao()->selectLocalDataItemsByDataType(localDataTestSnapshot, -1))
            + localDataTestIds(storage->localDataItemDao()->selectLocalDataItemsByDataType(localDataTestReadMarks, -1));
    }
};

} // namespace

class LocalDataItemDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenItemReadsBack()
    {
        StorageFixture fixture;
        LocalDataItemDao *dao = fixture.storage->localDataItemDao();
        // The length is passed because the data starts with a zero byte; without it the literal
        // would be taken as an empty string. Reading it back shows that the data is stored as
        // bytes, not as text.
        const LocalDataItem item(7, localDataTestReadMarks, QByteArray("\0\xff", 2));

        dao->insertOrReplaceLocalDataItem(item);
        // Item 8 is written twice under one id. The second write must replace the first and not
        // fail on the duplicate, so "again" is what is read below.
        dao->insertOrReplaceLocalDataItem(LocalDataItem(8, localDataTestReadMarks, "replaced"));
        dao->insertOrReplaceLocalDataItem(LocalDataItem(8, localDataTestReadMarks, "again"));

        const LocalDataItem read = dao->selectLocalDataItemByLocalDataItemId(7);
        QCOMPARE(read.toString(), item.toString());
        QCOMPARE(read.data(), item.data());
        QCOMPARE(dao->selectLocalDataItemByLocalDataItemId(8).data(), QByteArray("again"));
        // An id that was never stored gives a null item, and so does id 7 after its deletion.
        QVERIFY(dao->selectLocalDataItemByLocalDataItemId(9).isNull());
        dao->deleteLocalDataItemByLocalDataItemId(7);
        QVERIFY(dao->selectLocalDataItemByLocalDataItemId(7).isNull());
        // Ids are drawn from a counter and not from the highest stored id: item 8 is still in the
        // table, yet the first id drawn is 1.
        QCOMPARE(dao->nextLocalDataItemId(), 1);
        QCOMPARE(dao->nextLocalDataItemId(), 2);
    }

    // Items of one type ascending by id, all of them or the first ones.
    void selectsByTypeUpToALimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("expectedIds");

        // The limit counts from the smallest id: -1 means no limit, 0 gives nothing, and a limit
        // above the number of items gives what there is.
        QTest::newRow("all") << -1 << QList<qint64>{2, 5, 9};
        QTest::newRow("none") << 0 << QList<qint64>{};
        QTest::newRow("the smallest id") << 1 << QList<qint64>{2};
        QTest::newRow("two") << 2 << QList<qint64>{2, 5};
        QTest::newRow("more than there are") << 10 << QList<qint64>{2, 5, 9};
    }

    void selectsByTypeUpToALimit()
    {
        QFETCH(int, limit);
        QFETCH(QList<qint64>, expectedIds);
        StorageFixture fixture;
        LocalDataItemDao *dao = fixture.storage->localDataItemDao();
        // Stored out of order, so that ascending ids in the result come from the select and not
        // from the order of insertion.
        for (const qint64 id : {9, 2, 5})
            dao->insertOrReplaceLocalDataItem(LocalDataItem(id, localDataTestReadMarks, "marks"));
        // Id 3 lies between 2 and 5. A select that ignored the type would return {2, 3} for the
        // limit 2 instead of {2, 5}.
        dao->insertOrReplaceLocalDataItem(LocalDataItem(3, LocalDataItemDataType::Undefined, "other type"));

        QCOMPARE(localDataTestIds(dao->selectLocalDataItemsByDataType(localDataTestReadMarks, limit)), expectedIds);
    }

    // Storing the cache snapshot guards every other table: three triggers
    // per table, in schema order, insert before delete before update.
    void snapshotGuardsEveryOtherTable_data()
    {
        QTest::addColumn<QList<int>>("storedTypes");
        QTest::addColumn<bool>("guarded");

        QTest::newRow("read marks") << QList<int>{1} << false;
        QTest::newRow("snapshot") << QList<int>{2} << true;
        // Storing a second snapshot must cope with guards that already exist and leave one set of
        // them, not two.
        QTest::newRow("snapshot stored twice") << QList<int>{2, 2} << true;
        QTest::newRow("read marks after a snapshot") << QList<int>{2, 1} << true;
    }

    void snapshotGuardsEveryOtherTable()
    {
        QFETCH(QList<int>, storedTypes);
        QFETCH(bool, guarded);
        StorageFixture fixture;

        for (int i = 0; i < storedTypes.size(); ++i) {
            // The ids follow the position in the list, so {2, 1} stores the snapshot as item 1 and
            // the read marks as item 2.
            fixture.storage->localDataItemDao()->insertOrReplaceLocalDataItem(
                LocalDataItem(i + 1, LocalDataItemDataType::fromInt(storedTypes[i]), "data"));
        }
        // The storage object is destroyed first; what follows looks at what it left in the file.
        fixture.storage.reset();

        QStringList expected;
        if (guarded) {
            // The expected names are derived from the tables found in the file, so a table added
            // to the schema is expected to have guards without a change here. LOCAL_DATA_ITEM is
            // left out because a guard on it would delete the snapshot as it is being stored.
            const QStringList tables = committedRows(
                fixture.path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                             "name != 'LOCAL_DATA_ITEM' ORDER BY rowid"));
            // A lower bound only, to catch a query that finds too few tables and would make the
            // comparison below pass with too little in it.
            QVERIFY(tables.size() >= 7);
            for (const QString &table : tables) {
                for (const char *operation : {"INSERT", "DELETE", "UPDATE"})
                    expected.append(QStringLiteral("ON_%1_ROW_%2").arg(table, QLatin1String(operation)));
            }
            // Pins the start of the derived list to literal names: three guards of the first
            // table, then the first guard of the second. This fixes the table order and the order
            // of operations independently of the loop.
            QCOMPARE(expected.mid(0, 4), (QStringList{"ON_ID_COUNTER_ROW_INSERT", "ON_ID_COUNTER_ROW_DELETE",
                                                      "ON_ID_COUNTER_ROW_UPDATE", "ON_USER_ROW_INSERT"}));
            // One guard is compared by its full text. The WHERE clause is what spares the read
            // marks, which share the table with the snapshot.
            QCOMPARE(committedRows(fixture.path,
                                   QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ON_USER_ROW_UPDATE'")),
                     QStringList{"CREATE TRIGGER ON_USER_ROW_UPDATE AFTER UPDATE ON USER BEGIN DELETE FROM "
                                 "LOCAL_DATA_ITEM WHERE DATA_TYPE = 2;END"});
        }
        // Without a snapshot the expected list is still empty, so this also checks that storing
        // read marks alone creates no trigger.
        QCOMPARE(localDataTestTriggers(fixture.path), expected);
    }

    // The first write to any other table deletes the snapshot, and only the
    // snapshot; the guards stay for later writes.
    void anyOtherWriteDeletesTheSnapshot_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QList<qint64>>("expectedItems");

        const QList<qint64> snapshotGone{101};
        QTest::newRow("drawing an id") << "next user id" << snapshotGone;
        QTest::newRow("user inserted") << "insert user" << snapshotGone;
        QTest::newRow("user updated") << "update user" << snapshotGone;
        QTest::newRow("picture inserted") << "insert picture" << snapshotGone;
        QTest::newRow("picture deleted") << "delete picture" << snapshotGone;
        QTest::newRow("room updated") << "update room" << snapshotGone;
        QTest::newRow("membership deleted") << "delete membership" << snapshotGone;
        QTest::newRow("membership inserted") << "insert membership" << snapshotGone;
        QTest::newRow("server property replaced") << "replace property" << snapshotGone;
        QTest::newRow("session snapshot inserted") << "insert session" << snapshotGone;
        QTest::newRow("session snapshots deleted") << "delete sessions" << snapshotGone;
        // Read marks go into the one table without guards, so the snapshot 100 survives and the
        // new item 102 joins the list.
        QTest::newRow("read marks stored") << "insert marks" << QList<qint64>{100, 101, 102};
        // SQLite runs a trigger once for each affected row. A delete that matches no row fires
        // none, and the snapshot rightly stays.
        QTest::newRow("nothing deleted") << "delete missing user" << QList<qint64>{100, 101};
    }

    void anyOtherWriteDeletesTheSnapshot()
    {
        QFETCH(QString, write);
        QFETCH(QList<qint64>, expectedItems);
        GuardedFixture fixture;
        // The lambdas below capture this pointer variable by reference. They are built before the
        // storage is reopened but must run on the new object, which works because the variable is
        // assigned again before the call.
        StorageImpl *storage = fixture.storage.get();
        const QMap<QString, std::function<void()>> writes{
            {"next user id", [&] { storage->userDao()->nextUserId(); }},
            {"insert user",
             [&] {
                 storage->userDao()->insertOrReplaceUser(
                     User(2, QStringLiteral("bob"), QString(), UserStatus::Active, false, UserProperties(), 0, 0));
             }},
            {"update user",
             [&] {
                 // Same id as the fixture's user, with one flag changed from false to true.
                 storage->userDao()->insertOrReplaceUser(
                     User(1, QStringLiteral("alice"), QString(), UserStatus::Active, true, UserProperties(), 0, 0));
             }},
            {"insert picture",
             [&] {
                 storage->userPictureDao()->insertOrReplaceUserPicture(
                     UserPicture(1, "jpg", UserPictureProperties(), 0, 1));
             }},
            {"delete picture", [&] { storage->userPictureDao()->deleteUserPictureByUserId(1); }},
            {"update room",
             [&] {
                 storage->roomDao()->insertOrReplaceRoom(
                     Room(1, RoomType::Private, QString(), RoomProperties(), 0, 0));
             }},
            {"delete membership",
             [&] { storage->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(1, 1); }},
            {"insert membership",
             [&] {
                 // Exactly the row the fixture stored. Writing unchanged data still counts as a
                 // write and costs the snapshot.
                 storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                     UserToRoomRelation(1, 1, UserToRoomRelationProperties()));
             }},
            {"replace property",
             [&] { storage->serverPropertyDao()->insertOrReplaceServerProperty(ServerProperty::fromServerId("new")); }},
            {"insert session",
             [&] {
                 storage->userSessionSnapshotDao()->insertUserSessionSnapshot(
                     UserSessionSnapshot("\x03", 1, UserSessionSnapshotProperties(), 0));
             }},
            {"delete sessions", [&] { storage->userSessionSnapshotDao()->deleteAllUserSessionSnapshots(); }},
            {"insert marks",
             [&] {
                 storage->localDataItemDao()->insertOrReplaceLocalDataItem(
                     LocalDataItem(102, localDataTestReadMarks, "marks"));
             }},
            {"delete missing user", [&] { storage->userDao()->deleteUserByUserId(42); }},
        };
        // The guards are listed while no storage is open and the storage is then built anew on the
        // same file. The write below thus meets guards made by an earlier storage object, as after
        // a restart.
        fixture.storage.reset();
        const QStringList triggers = localDataTestTriggers(fixture.path);
        fixture.storage = std::make_unique<StorageImpl>(fixture.path);
        storage = fixture.storage.get();

        // The name in the data row must match a key of the map; an unknown name yields an empty
        // function, and calling that throws.
        writes.value(write)();

        QCOMPARE(fixture.remainingItems(), expectedItems);
        // A fired guard stays; so does deleting the snapshot by id.
        storage->localDataItemDao()->deleteLocalDataItemByLocalDataItemId(100);
        fixture.storage.reset();
        // Neither the fired guard nor the deletion by id changed the list of triggers, in content
        // or in order.
        QCOMPARE(localDataTestTriggers(fixture.path), triggers);
        QCOMPARE(triggers.size() % 3, 0);
        // Seven tables with three guards each make 21. The bound keeps the comparison above from
        // passing on two empty lists.
        QVERIFY(triggers.size() >= 21);
    }

    // Deleting the snapshots by type removes every guard, also when no
    // snapshot is left; deleting read marks leaves them.
    void deletingSnapshotsRemovesTheGuards_data()
    {
        QTest::addColumn<bool>("snapshotLeft");
        QTest::addColumn<int>("deletedType");
        QTest::addColumn<bool>("guardsLeft");
        QTest::addColumn<QList<qint64>>("expectedItems");

        QTest::newRow("snapshot deleted") << true << 2 << false << QList<qint64>{101};
        // Here the guards have outlived their snapshot. Deleting by type must drop them although
        // it finds no item to delete.
        QTest::newRow("snapshot already gone") << false << 2 << false << QList<qint64>{101};
        QTest::newRow("read marks deleted") << true << 1 << true << QList<qint64>{100};
    }

    void deletingSnapshotsRemovesTheGuards()
    {
        QFETCH(bool, snapshotLeft);
        QFETCH(int, deletedType);
        QFETCH(bool, guardsLeft);
        QFETCH(QList<qint64>, expectedItems);
        GuardedFixture fixture;
        // Drawing a user id is a write to a guarded table, so it removes the snapshot while its
        // guards stay behind.
        if (!snapshotLeft)
            fixture.storage->userDao()->nextUserId();

        fixture.storage->localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::fromInt(deletedType));

        if (snapshotLeft)
            QCOMPARE(fixture.remainingItems(), expectedItems);
        fixture.storage.reset();
        // Looks only at whether any trigger is left: the guards go or stay as a whole.
        QCOMPARE(localDataTestTriggers(fixture.path).isEmpty(), !guardsLeft);
    }

    // Without guards a write leaves a later snapshot alone.
    void snapshotStoredAfterTheGuardsWereRemovedIsGuardedAgain()
    {
        GuardedFixture fixture;
        LocalDataItemDao *dao = fixture.storage->localDataItemDao();
        // Drops the guards along with item 100; the read marks 101 stay, as the lists below show.
        // Storing the snapshot again then has to create the guards anew.
        dao->deleteLocalDataItemsByDataType(localDataTestSnapshot);
        dao->insertOrReplaceLocalDataItem(LocalDataItem(100, localDataTestSnapshot, "cache"));

        // No room 42 exists, so no row is touched and both items must still be there.
        fixture.storage->roomDao()->deleteRoomByRoomId(42);
        QCOMPARE(fixture.remainingItems(), (QList<qint64>{100, 101}));
        // The first real write after that: the counter changes, the new guard fires and only the
        // read marks are left.
        fixture.storage->roomDao()->nextRoomId();
        QCOMPARE(fixture.remainingItems(), (QList<qint64>{101}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The test class is declared in
// this source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(LocalDataItemDaoImplTest)
#include "LocalDataItemDaoImplTest.moc"
