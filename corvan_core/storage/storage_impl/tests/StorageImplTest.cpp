/*
 * Follows a storage file through its life: paths that cannot be opened, missing folders, the
 * tables and indexes of a fresh database, reopening, the change of an old index, the write-ahead
 * log and the id counters. Writes go through the DAOs, and where a test needs them in the file it
 * ends the storage first. committedRows then inspects the file over a connection of its own. The
 * restart tests build the second StorageImpl only after the first one is gone.
 */
#include "RoomDao.h"
#include "StorageFixture.h"
#include "UserDao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Every schema entry in creation order.
const QString schemaSql = QStringLiteral("SELECT type || '|' || name || '|' || ifnull(sql, '') FROM sqlite_master ORDER BY rowid");

// Every table of the storage, in the order in which a fresh database gets them.
const QStringList allTablesInOrder{"ID_COUNTER",
                                   "USER",
                                   "USER_PICTURE",
                                   "ROOM",
                                   "USER_TO_ROOM_RELATION",
                                   "TEXT_MESSAGE",
                                   "ATTACHMENT",
                                   "ATTACHMENT_UPLOAD_TASK",
                                   "ATTACHMENT_DOWNLOAD_TASK",
                                   "LOCAL_DATA_ITEM",
                                   "SERVER_PROPERTY",
                                   "USER_SESSION_SNAPSHOT"};

} // namespace

class StorageImplTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatItCannotOpen_data()
    {
        // The %1 in an expected text stands for the temporary folder, whose name differs from run
        // to run; the test function fills it in.
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("expectedWhat");

        QTest::newRow("empty path") << QString() << "The databaseFilePathName is empty.";
        // A regular file stands where the folder would have to be.
        QTest::newRow("folder is a file") << "blocker/sub/corvan.db" << "Cannot create folder: %1/blocker/sub";
        QTest::newRow("path is a folder") << "existing" << "unable to open database file; %1/existing";
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, expectedWhat);
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("existing")));
        // An empty relative path has to stay empty: joined to the folder it would name a place on
        // disk and miss the case.
        const QString path = relativePath.isEmpty() ? QString() : folder.filePath(relativePath);

        // The storage lives only inside the lambda. If its constructor succeeded, nothing would be
        // raised, what would stay empty and the next comparison would fail.
        const std::optional<QString> what = raisedWhat([&] { StorageImpl storage(path); });

        // The text for the empty path has no %1, so arg() returns it unchanged and merely logs a
        // warning.
        QCOMPARE(what, std::optional<QString>(expectedWhat.arg(folder.path())));
        // A refused start leaves nothing behind: no database file and no partly made folder, just
        // the two entries set up above.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"blocker", "existing"}));
    }

    void createsMissingFoldersAndKeepsThePath()
    {
        QTemporaryDir folder;
        // Two folder levels are missing, so creating a single folder would not be enough, and the
        // blank in the name must survive as it is.
        const QString path = folder.filePath(QStringLiteral("a/b c/corvan.db"));

        StorageImpl storage(path);

        QCOMPARE(storage.databaseFilePathName(), path);
        QVERIFY(QFileInfo(path).isFile());
    }

    // A second start on the same file finds everything in place and changes nothing.
    void reopeningChangesNothing()
    {
        StorageFixture fixture;
        fixture.storage->userDao()->insertOrReplaceUser(
            User(fixture.storage->userDao()->nextUserId(), QStringLiteral("alice"), QString(), UserStatus::Active,
                 true, UserProperties(), 1, 2));
        fixture.storage.reset();
        // Taken between the two starts, so that it holds what the first start left and the second
        // must not alter.
        const QStringList schema = committedRows(fixture.path, schemaSql);
        // Packs both tables into one text: "1alice|1:2" is user 1 with the name alice, then the
        // counter of entity type 1 with 2 as its next id. If either table were empty, its
        // group_concat would be NULL and so would the whole text.
        const QString rowsSql = QStringLiteral("SELECT (SELECT group_concat(USER_ID || USER_NAME) FROM USER) || '|' || "
                                               "(SELECT group_concat(ENTITY_TYPE || ':' || NEXT_ENTITY_ID) FROM ID_COUNTER)");
        QCOMPARE(committedRows(fixture.path, rowsSql), QStringList{"1alice|1:2"});

        StorageImpl reopened(fixture.path);

        QCOMPARE(committedRows(fixture.path, schemaSql), schema);
        QCOMPARE(committedRows(fixture.path, rowsSql), QStringList{"1alice|1:2"});
        // SQLite keeps the text of the CREATE statement in sqlite_master, so a change in its
        // wording or spacing shows here too.
        QCOMPARE(schema.first(),
                 "table|ID_COUNTER|CREATE TABLE ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)");
    }

    // A database an earlier version made, with its index on the message
    // author alone, has the index on author and room in its place after the
    // next start, and keeps its rows.
    void anEarlierAuthorIndexGivesWay()
    {
        StorageFixture fixture;
        fixture.storage->userDao()->insertOrReplaceUser(
            User(fixture.storage->userDao()->nextUserId(), QStringLiteral("alice"), QString(), UserStatus::Active,
                 true, UserProperties(), 1, 2));
        fixture.storage.reset();
        // Puts the file into the older state while no storage has it open. The temporary
        // connection closes at the end of this statement, before the next start.
        SQLiteDatabase(fixture.path)
            .exec(QStringLiteral("DROP INDEX IDX_TEXT_MESSAGE_USER_ID_ROOM_ID; "
                                 "CREATE INDEX IDX_TEXT_MESSAGE_USER_ID ON TEXT_MESSAGE(USER_ID)"));
        const QString indexesSql = QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'TEXT_MESSAGE' ORDER BY name");
        // Makes sure the older state is really there; otherwise the check after the restart could
        // pass without any change having been made.
        QCOMPARE(committedRows(fixture.path, indexesSql),
                 (QStringList{"IDX_TEXT_MESSAGE_ROOM_ID", "IDX_TEXT_MESSAGE_USER_ID"}));

        StorageImpl reopened(fixture.path);

        QCOMPARE(committedRows(fixture.path, indexesSql),
                 (QStringList{"IDX_TEXT_MESSAGE_ROOM_ID", "IDX_TEXT_MESSAGE_USER_ID_ROOM_ID"}));
        QCOMPARE(reopened.userDao()->selectUserByUserId(1).userName(), QStringLiteral("alice"));
    }

    // Each turn's COMMIT goes to the write-ahead log; once the storage is
    // closed, the database is its one file again, with every write in it.
    void closedDatabaseStandsInOneFile()
    {
        StorageFixture fixture;
        fixture.storage->userDao()->insertOrReplaceUser(
            User(fixture.storage->userDao()->nextUserId(), QStringLiteral("alice"), QString(), UserStatus::Active,
                 true, UserProperties(), 1, 2));
        // This has to be looked at while the storage is open, because SQLite removes the -wal and
        // -shm files when the last connection closes cleanly.
        QVERIFY(QFileInfo::exists(fixture.path + QStringLiteral("-wal")));
        fixture.storage.reset();

        QVERIFY(!QFileInfo::exists(fixture.path + QStringLiteral("-wal")));
        QVERIFY(!QFileInfo::exists(fixture.path + QStringLiteral("-shm")));
        // WAL mode is recorded in the database file itself, so a new connection still reports it.
        // These queries open the file again and may create side files for a while, which is why
        // they follow the existence checks.
        QCOMPARE(committedRows(fixture.path, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
        QCOMPARE(committedRows(fixture.path, QStringLiteral("SELECT USER_NAME FROM USER")), QStringList{"alice"});
    }

    // Later code walks the schema table and relies on this order.
    void createsTablesInOrder()
    {
        StorageFixture fixture;

        const QStringList tables = committedRows(
            fixture.path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));

        // Tables that the file lacks are dropped from the expected list, so the comparison checks
        // the relative order and fails on a table that is not listed.
        QStringList expected = allTablesInOrder;
        expected.removeIf([&](const QString &table) { return !tables.contains(table); });
        QCOMPARE(tables, expected);
        // The filtered comparison would also accept an empty schema, hence the lower bound.
        QVERIFY(tables.size() >= 5);
    }

    // Each row pairs an index name with its full CREATE text. The column order inside the brackets
    // counts: (USER_ID, ROOM_ID) can serve a search by author alone, the reverse order could not
    // do so equally well.
    void createsIndexes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");

        QTest::newRow("user name") << "IDX_USER_USER_NAME" << "CREATE INDEX IDX_USER_USER_NAME ON USER(USER_NAME)";
        QTest::newRow("user is admin") << "IDX_USER_IS_ADMIN" << "CREATE INDEX IDX_USER_IS_ADMIN ON USER(IS_ADMIN)";
        QTest::newRow("membership user")
            << "IDX_USER_TO_ROOM_RELATION_USER_ID"
            << "CREATE INDEX IDX_USER_TO_ROOM_RELATION_USER_ID ON USER_TO_ROOM_RELATION(USER_ID)";
        QTest::newRow("membership room")
            << "IDX_USER_TO_ROOM_RELATION_ROOM_ID"
            << "CREATE INDEX IDX_USER_TO_ROOM_RELATION_ROOM_ID ON USER_TO_ROOM_RELATION(ROOM_ID)";
        QTest::newRow("message author and room")
            << "IDX_TEXT_MESSAGE_USER_ID_ROOM_ID"
            << "CREATE INDEX IDX_TEXT_MESSAGE_USER_ID_ROOM_ID ON TEXT_MESSAGE(USER_ID, ROOM_ID)";
        QTest::newRow("message room") << "IDX_TEXT_MESSAGE_ROOM_ID"
                                      << "CREATE INDEX IDX_TEXT_MESSAGE_ROOM_ID ON TEXT_MESSAGE(ROOM_ID)";
    }

    void createsIndexes()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        StorageFixture fixture;

        // A missing index yields an empty list, which differs from the one-entry list expected, so
        // absence fails just as a changed definition does.
        QCOMPARE(committedRows(fixture.path,
                               QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(name)),
                 QStringList{sql});
    }

    // Ids count per entity type from 1, and the counter's advance is saved
    // with the turn, here by ending the storage before the event loop ran.
    void drawsIdsPerEntityType_data()
    {
        // Each letter of draws takes one id, u for a user and r for a room. A counter is written
        // as type|next id: "uuur" draws 1, 2, 3 and then 1, and leaves "1|4" and "2|2".
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QList<qint64>>("expectedIds");
        QTest::addColumn<QStringList>("expectedCounters");

        // An entity type gets its counter row with its first draw, so there is no row for rooms
        // here.
        QTest::newRow("first user") << "u" << QList<qint64>{1} << QStringList{"1|2"};
        QTest::newRow("two users") << "uu" << QList<qint64>{1, 2} << QStringList{"1|3"};
        QTest::newRow("rooms count apart from users")
            << "uuur" << QList<qint64>{1, 2, 3, 1} << QStringList{"1|4", "2|2"};
        QTest::newRow("interleaved") << "ruru" << QList<qint64>{1, 1, 2, 2} << QStringList{"1|3", "2|3"};
    }

    void drawsIdsPerEntityType()
    {
        QFETCH(QString, draws);
        QFETCH(QList<qint64>, expectedIds);
        QFETCH(QStringList, expectedCounters);
        StorageFixture fixture;

        QList<qint64> ids;
        for (const QChar draw : draws)
            ids.append(draw == QLatin1Char('u') ? fixture.storage->userDao()->nextUserId()
                                                : fixture.storage->roomDao()->nextRoomId());
        fixture.storage.reset();

        QCOMPARE(ids, expectedIds);
        QCOMPARE(committedRows(fixture.path, QStringLiteral("SELECT ENTITY_TYPE || '|' || NEXT_ENTITY_ID FROM "
                                                            "ID_COUNTER ORDER BY ENTITY_TYPE")),
                 expectedCounters);
    }

    // Ids are never handed out twice, also not across starts.
    void idsGoOnAfterARestart()
    {
        StorageFixture fixture;
        // No user is stored under the drawn ids, so the 3 expected below can come only from the
        // saved counter and not from the highest id in the USER table.
        fixture.storage->userDao()->nextUserId();
        fixture.storage->userDao()->nextUserId();
        fixture.storage.reset();

        StorageImpl reopened(fixture.path);

        QCOMPARE(reopened.userDao()->nextUserId(), 3);
        // No room id was drawn before the restart, so rooms still begin at 1.
        QCOMPARE(reopened.roomDao()->nextRoomId(), 1);
    }
};

QTEST_GUILESS_MAIN(StorageImplTest)
#include "StorageImplTest.moc"
