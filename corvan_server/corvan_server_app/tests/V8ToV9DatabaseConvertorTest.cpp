/*
 * Builds previous-format databases in temporary folders, runs the convertor on them and compares
 * files, rows and log. One folder is converted a single time in initTestCase() and kept open as a
 * storage, which the tests of users, memberships, messages and tables then read. The other folder
 * is emptied before each test and serves those that need a start of their own: no source, a
 * failing row, a held lock, leftovers. The convertor reports through its return value and the log,
 * so these tests look at both, and at the list of files left in the folder.
 */
#include "V8ToV9DatabaseConvertor.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "PreviousFormatDatabase.h"
#include "StorageImpl.h"
#include "TestFiles.h"
#include "TextMessageDao.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sqlite3.h>

using namespace previous_format_database;

// The conversion of a previous-format database made by the sqlite3 program
// from the fixture files: the rows it writes, how the storage reads them,
// and what a failure or a leftover of an earlier run leaves behind.
class V8ToV9DatabaseConvertorTest : public QObject
{
    Q_OBJECT

private:
    // The fixture converted once, read through the storage.
    QTemporaryDir m_convertedDir;
    // Opened by initTestCase() once the conversion is done. Declared after the folder it reads
    // from, so it is destroyed first and the database is closed before the folder is removed.
    std::unique_ptr<StorageImpl> m_storage;
    // What the one conversion in initTestCase() logged, kept for logsEachTable().
    QStringList m_conversionLog;

    // The work folder of the tests that run a conversion themselves; init() empties it.
    QTemporaryDir m_dir;

    // The paths use the convertor's own constants, while the expected file lists spell the names
    // out, so a changed constant fails the tests.
    QString v8Path() const { return m_dir.filePath(QLatin1String(V8ToV9DatabaseConvertor::PreviousFileName)); }
    QString v9Path() const { return m_dir.filePath(QLatin1String(V8ToV9DatabaseConvertor::CurrentFileName)); }
    // The file a conversion writes to before its result gets the current name. Neither a finished
    // nor a failed run may leave it behind.
    QString conversionPath() const
    {
        return m_dir.filePath(QLatin1String(V8ToV9DatabaseConvertor::ConversionFileName));
    }
    // Sorted by name, so it can be compared with a literal list. Lock files, journals and logs of
    // the database are listed too, which is how the tests notice leftovers.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    // Takes the fields that the fixture's users differ in and leaves the others empty, so each row
    // shows just what matters to it.
    static UserProperties profile(const QString &title, const QString &firstName, const QString &lastName,
                                  const QString &nickname, const QDate &dateOfBirth, const QString &jobTitle,
                                  const QStringList &phoneNumbers, const QStringList &emailAddresses,
                                  const QStringList &postalAddresses)
    {
        return UserProperties(title, firstName, QString(), lastName, nickname, dateOfBirth, jobTitle, QString(),
                              QString(), phoneNumbers, emailAddresses, QStringList(), postalAddresses,
                              GlobalPermissions(), false, false);
    }

private slots:
    // Runs once, before the other tests, and a failure here keeps them from running. The source
    // must be byte for byte the same afterwards, and the folder may hold the two databases and
    // nothing else: no lock, journal or unfinished file. The storage is opened last, so files it
    // may add do not count in that comparison.
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(),
                 "the sqlite3 program is missing (scripts/setup installs it)");
        const QString v8 = m_convertedDir.filePath(QLatin1String(V8ToV9DatabaseConvertor::PreviousFileName));
        QVERIFY(makeDatabase(v8));
        const QByteArray v8Bytes = contentOf(v8);
        {
            // The capture lives in this block alone, so opening the storage further down adds
            // nothing to the saved log.
            LogCapture log;
            QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_convertedDir.path()));
            m_conversionLog = log.lines();
        }
        QCOMPARE(contentOf(v8), v8Bytes);
        QCOMPARE(QDir(m_convertedDir.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("corvan_server_database_v8.db"),
                              QStringLiteral("corvan_server_database_v9.db")}));
        m_storage = std::make_unique<StorageImpl>(
            m_convertedDir.filePath(QLatin1String(V8ToV9DatabaseConvertor::CurrentFileName)));
    }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files of the one before it.
    void init()
    {
        for (const QString &name : files())
            QVERIFY(QFile::remove(m_dir.filePath(name)));
    }

    // Reads the file directly, not through the storage, and compares a text of its rows with the
    // fixture. The tests that repeat a conversion compare with the same fixture, so a wanted
    // change in the converted rows has to be made there as well.
    void convertsEveryRow()
    {
        const QString path = m_convertedDir.filePath(QLatin1String(V8ToV9DatabaseConvertor::CurrentFileName));
        QCOMPARE(rowsText(path), QString::fromUtf8(fixture(QStringLiteral("rows.expected"))));
    }

    // The durations differ from run to run, so the lines that carry one are matched by pattern and
    // the others compared as they are.
    void logsEachTable()
    {
        QCOMPARE(m_conversionLog.value(0), QStringLiteral("debug Start converting database from v8 to v9..."));
        QCOMPARE(m_conversionLog.value(1), QStringLiteral("debug   Creating tables..."));
        QVERIFY(QRegularExpression(QStringLiteral("^debug   Done creating tables\\. \\(\\d+ ms\\)$"))
                    .match(m_conversionLog.value(2))
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^debug Done converting database\\. \\(\\d+ ms\\)$"))
                    .match(m_conversionLog.last())
                    .hasMatch());
        // Matches the start line and the end line of a table alike. The five spaces and the
        // capital table name keep out the lines about the whole database.
        const QStringList tableLines =
            m_conversionLog.filter(QRegularExpression(QStringLiteral("^debug     (Done c|C)onverting [A-Z_]+ table")));
        QCOMPARE(tableLines.size(), 2 * currentTables().size());
        for (qsizetype i = 0; i < currentTables().size(); ++i) {
            QCOMPARE(tableLines[2 * i], QStringLiteral("debug     Converting %1 table...").arg(currentTables()[i]));
            QVERIFY2(QRegularExpression(QStringLiteral("^debug     Done converting %1 table\\. \\(\\d+ ms\\)$")
                                            .arg(currentTables()[i]))
                         .match(tableLines[2 * i + 1])
                         .hasMatch(),
                     qPrintable(tableLines[2 * i + 1]));
        }
    }

    // The tables are the storage's own, column for column.
    void createsTheStoragesTables()
    {
        QTemporaryDir freshDir;
        // The block closes the storage again before the file is queried; creating it is enough to
        // get its tables.
        const QString fresh = freshDir.filePath(QStringLiteral("fresh.db"));
        { StorageImpl storage(fresh); }
        // Joining with "', '" closes one quoted name and opens the next, which gives IN ('A', 'B')
        // for two tables. Ordering by name makes the result independent of the order in which the
        // tables were created.
        const QByteArray schemaQuery = "SELECT sql FROM sqlite_master WHERE type = 'table' AND name IN ('"
                                       + currentTables().join(QStringLiteral("', '")).toLatin1()
                                       + "') ORDER BY name;";
        const QString converted = queryText(m_storage->databaseFilePathName(), schemaQuery);
        // Without this count, two queries that both found nothing would compare as equal. The next
        // check compares the text of the statements, so even different spacing in a definition
        // fails.
        QCOMPARE(converted.count(QStringLiteral("CREATE TABLE")), currentTables().size());
        QCOMPARE(converted, queryText(fresh, schemaQuery));
    }

    // The admin flag follows the lowest bit of the old roles: 3 and 1 have it, 2 does not.
    void users_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<qint64>("createdUtcMillis");
        QTest::addColumn<UserProperties>("properties");

        QTest::newRow("roles 3, full profile, unknown key, two addresses")
            << qint64(1) << true << qint64(3000)
            << profile(QStringLiteral("Dr"), QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("annie"),
                       QDate(1970, 1, 1), QStringLiteral("Engineer"), {QStringLiteral("+1 555 0100")},
                       {QStringLiteral("ann@example.org")}, {QStringLiteral("1 Main St")});
        // User 2 and user 3 have no address to take and get one empty address. The last row, whose
        // profile cannot be read at all, gets default properties without one.
        QTest::newRow("roles 2, damaged items skipped, no date")
            << qint64(2) << false << qint64(4000)
            << profile({}, {}, {}, QStringLiteral("bobby"), QDate(), {}, {}, {QString()}, {});
        QTest::newRow("roles 1, no profile") << qint64(3) << true << qint64(5000)
                                             << profile({}, {}, {}, {}, QDate(), {}, {}, {QString()}, {});
        QTest::newRow("a profile that is not a list") << qint64(4) << false << qint64(5500) << UserProperties();
    }

    // The converted user has to show the creation time as the time of the last change too.
    void users()
    {
        QFETCH(qint64, userId);
        const User user = m_storage->userDao()->selectUserByUserId(userId);
        QTEST(user.isAdmin(), "isAdmin");
        QTEST(user.createdUtcMillis(), "createdUtcMillis");
        QCOMPARE(user.lastModifiedUtcMillis(), user.createdUtcMillis());
        QTEST(user.properties(), "properties");
    }

    // The old flags are bits of one number: 5 is 4 + 1 and gives two flags, 15 is 8 + 4 + 2 + 1
    // and gives all four, and 16 is the next bit, which gives none.
    void memberships_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QString>("flags");

        QTest::newRow("5: moderator, pinned") << qint64(1) << qint64(1) << QStringLiteral("moderator pinned");
        QTest::newRow("16: higher bits ignored") << qint64(2) << qint64(1) << QString();
        QTest::newRow("15: all four") << qint64(3) << qint64(2)
                                      << QStringLiteral("moderator archived pinned muted");
    }

    // Turns the flags into words in a fixed order, so the expected text must use the same order:
    // moderator, archived, pinned, muted. A failing row then names the flags that differ.
    void memberships()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        const UserToRoomRelationProperties properties =
            m_storage->userToRoomRelationDao()->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).properties();
        QStringList flags;
        if (properties.isModerator())
            flags << QStringLiteral("moderator");
        if (properties.isArchived())
            flags << QStringLiteral("archived");
        if (properties.isPinned())
            flags << QStringLiteral("pinned");
        if (properties.isNotificationsMuted())
            flags << QStringLiteral("muted");
        QTEST(flags.join(QLatin1Char(' ')), "flags");
        // Compared in serialized form: a converted member starts with default personal
        // permissions.
        QCOMPARE(properties.personalRoomPermissions().toByteArray(), RoomPermissions().toByteArray());
    }

    // The numbers in the row names are those of the previous format, the columns hold what the
    // storage returns. Markups 5 and 0 both have to come out as 1.
    void messages_data()
    {
        QTest::addColumn<qint64>("textMessageId");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("markup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextMessageProperties>("properties");

        TextMessageProperties high;
        high.setPriority(TextMessagePriority::High);
        QTest::newRow("markup 5 is plain") << qint64(1) << 0 << 1 << QStringLiteral("hello, world") << high;

        TextMessageReadTimestamps readTimestamps;
        readTimestamps.insert(1, 7260);
        readTimestamps.insert(3, 7270);
        // Built with the full constructor, so the properties that the metadata sets are checked
        // together. The unknown priority has to come out as Normal.
        const TextMessageProperties issue(TextMessagePriority::Normal, 7250, readTimestamps, IssueType::fromInt(1),
                                          IssueStatus::fromInt(2), FlatSet<qint64>{2}, DateTimeDuration(), -1, {});
        QTest::newRow("an issue with every key, unknown priority") << qint64(2) << 256 << 3
                                                                   << QStringLiteral("a **reply**") << issue;

        TextMessageProperties meeting;
        meeting.setPriority(TextMessagePriority::Critical);
        meeting.setDateTimeDuration(DateTimeDuration(1700000000000, 3600000));
        QTest::newRow("a meeting") << qint64(3) << 512 << 4 << QStringLiteral("int main() {}") << meeting;

        // Faulty metadata must not cost the message itself: type 300 becomes 0 and the properties
        // are defaults, but the row is there with its text, non-ASCII letters included.
        QTest::newRow("markup 0, type 300, damaged metadata")
            << qint64(4) << 0 << 1 << QStringLiteral("Grüße") << TextMessageProperties();
    }

    void messages()
    {
        QFETCH(qint64, textMessageId);
        const TextMessage message = m_storage->textMessageDao()->selectTextMessageByTextMessageId(textMessageId);
        QTEST(message.textMessageType().toInt(), "type");
        QTEST(message.textMarkupType().toInt(), "markup");
        QTEST(message.text(), "text");
        QTEST(message.properties(), "properties");
    }

    void nothingToConvert_data()
    {
        QTest::addColumn<bool>("hasV8");
        QTest::addColumn<bool>("hasV9");

        QTest::newRow("neither file") << false << false;
        QTest::newRow("only the current file") << false << true;
        QTest::newRow("both, the current one empty") << true << true;
    }

    // Having nothing to do counts as success: the convertor returns true, logs nothing and leaves
    // the same files.
    void nothingToConvert()
    {
        QFETCH(bool, hasV8);
        QFETCH(bool, hasV9);
        if (hasV8)
            QVERIFY(makeDatabase(v8Path()));
        if (hasV9) {
            // Opening for writing creates a file of 0 bytes, closed at the end of the block. It is
            // no usable database, yet its mere presence has to stop the conversion, and the size
            // check below shows that nothing was written to it.
            QFile v9(v9Path());
            QVERIFY(v9.open(QIODevice::WriteOnly));
        }
        const QStringList before = files();
        LogCapture log;
        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path()));
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(files(), before);
        if (hasV9)
            QCOMPARE(QFileInfo(v9Path()).size(), 0);
    }

    // The folder itself does not exist here, and this too has to be a quiet success rather than an
    // error.
    void aMissingStorageDirIsNothingToConvert()
    {
        LogCapture log;
        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(log.lines(), QStringList());
    }

    // Rows of the fixture come first, so the failing row stands in the
    // middle of its table, between rows that converted.
    void aFailureLeavesNoCurrentFile_data()
    {
        // The previous-format database takes each of these statements; it is the conversion that
        // must fail on them. Message 5 names room 99, room 3 has no time, and user 5 repeats the
        // name of a fixture user, each followed by a good row. The last two rows damage the tables
        // themselves, so reading them fails.
        QTest::addColumn<QByteArray>("extraSql");
        QTest::addColumn<QString>("error");

        QTest::newRow("message of a missing room")
            << QByteArray("INSERT INTO TEXT_MESSAGE VALUES (5, 1, 99, 0, 1, 'x', 3, NULL, 1, 1),"
                          " (6, 1, 1, 0, 1, 'y', 3, NULL, 1, 1);")
            << QStringLiteral("FOREIGN KEY constraint failed");
        QTest::newRow("NULL where the current schema says NOT NULL")
            << QByteArray("INSERT INTO ROOM VALUES (3, 1, 'no time', NULL), (4, 1, 'later', 1);")
            << QStringLiteral("NOT NULL constraint failed: ROOM.CREATED_UTC_MILLIS");
        QTest::newRow("two users of one name")
            << QByteArray("INSERT INTO USER VALUES (5, 'bob', 'h', 1, 0, NULL, 1), (6, 'eve', 'h', 1, 0, NULL, 1);")
            << QStringLiteral("UNIQUE constraint failed: USER.USER_NAME");
        QTest::newRow("a column missing") << QByteArray("ALTER TABLE ATTACHMENT DROP COLUMN HAS_THUMBNAIL;")
                                          << QStringLiteral("no such column: HAS_THUMBNAIL");
        QTest::newRow("a table missing") << QByteArray("DROP TABLE SERVER_PROPERTY;")
                                         << QStringLiteral("no such table: SERVER_PROPERTY");
    }

    // The failure has to be logged once, as the last line, with the database's own error text
    // inside the quotes. Afterwards the folder holds the untouched source alone, so a later start
    // finds no half-filled current file that it would take for a finished one.
    void aFailureLeavesNoCurrentFile()
    {
        QFETCH(QByteArray, extraSql);
        QFETCH(QString, error);
        QVERIFY(makeDatabase(v8Path(), extraSql));
        const QByteArray v8Bytes = contentOf(v8Path());
        LogCapture log;
        QVERIFY(!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path()));
        const QStringList failures = log.lines().filter(QStringLiteral("Database conversion failed"));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0], log.lines().last());
        QVERIFY2(failures[0].startsWith(QStringLiteral("critical Database conversion failed: \""))
                     && failures[0].contains(error),
                 qPrintable(failures[0]));
        QCOMPARE(files(), QStringList{QStringLiteral("corvan_server_database_v8.db")});
        QCOMPARE(contentOf(v8Path()), v8Bytes);
    }

    // A previous-format server still running on the folder holds its lock:
    // a copy taken meanwhile would miss what it writes next. A lock that
    // cannot be written (a full disk) stops it too, but is not told as
    // another server's.
    void aPreviousLockNotTakenStopsTheConversion_data()
    {
        QTest::addColumn<bool>("isHeld"); // by a previous server; else no file may grow
        QTest::addColumn<QString>("failure");
        QTest::newRow("held by a previous server") << true << "The previous database is locked by another process";
        QTest::newRow("full disk") << false << "Cannot create the previous database's lock file";
    }

    void aPreviousLockNotTakenStopsTheConversion()
    {
        QFETCH(bool, isHeld);
        QFETCH(QString, failure);
        QVERIFY(makeDatabase(v8Path()));
        const QByteArray v8Bytes = contentOf(v8Path());
        // Stands for the other server, though it lives in this same process: the lock is a file
        // beside the database, so its presence keeps the convertor out here too. tryLock(0) does
        // not wait.
        QLockFile previousServer(v8Path() + QStringLiteral(".lock"));
        if (isHeld)
            QVERIFY(previousServer.tryLock(0));
        {
            LogCapture log;
            // Optional, so that the limit exists in one of the two cases and for the length of the
            // conversion alone. The result is kept in a variable and the limit lifted before the
            // checks, because a failing check leaves the function and has to report, perhaps to a
            // file.
            std::optional<FileSizeLimit> full;
            if (!isHeld)
                full.emplace(0);
            const bool isConverted = V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path());
            full.reset();
            QVERIFY(!isConverted);
            QVERIFY2(log.lines().last().startsWith(QStringLiteral("critical Database conversion failed: \"") + failure),
                     qPrintable(log.lines().last()));
        }
        // A held lock file belongs to its holder and must survive the failed run. With the full
        // disk there is no holder, so no lock file may remain.
        QStringList left{QStringLiteral("corvan_server_database_v8.db")};
        if (isHeld)
            left.append(QStringLiteral("corvan_server_database_v8.db.lock"));
        QCOMPARE(files(), left);
        QCOMPARE(contentOf(v8Path()), v8Bytes);

        // Does nothing in the case where the lock was never taken. The second run has to succeed
        // in both cases, which shows that the failed one left nothing in the way.
        previousServer.unlock();
        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path()));
        QCOMPARE(files(), QStringList({QStringLiteral("corvan_server_database_v8.db"),
                                       QStringLiteral("corvan_server_database_v9.db")}));
        QCOMPARE(rowsText(v9Path()), QString::fromUtf8(fixture(QStringLiteral("rows.expected"))));
    }

    // What a run that died midway left, a file of the conversion with rows
    // and a journal beside it, goes before the next run starts.
    void anUnfinishedConversionIsDoneAgain()
    {
        QVERIFY(makeDatabase(v8Path()));
        // A complete previous-format database under the name of the unfinished file. Were it used
        // as it is, its tables and rows would already be there when the conversion wants to create
        // its own.
        QVERIFY(makeDatabase(conversionPath()));
        // SQLite looks for a rollback journal under exactly this name, the database's with
        // "-journal" added, so the leftover has to go together with its database.
        QFile journal(conversionPath() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(4096, 'j'));
        journal.close();

        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path()));
        QCOMPARE(files(), QStringList({QStringLiteral("corvan_server_database_v8.db"),
                                       QStringLiteral("corvan_server_database_v9.db")}));
        QCOMPARE(rowsText(v9Path()), QString::fromUtf8(fixture(QStringLiteral("rows.expected"))));
    }

    // The log and its index that a current database left when it went (its
    // server killed, the file removed by hand) would be played into the
    // converted file of the same name, hiding every converted row.
    void filesOfAGoneCurrentDatabaseAreNotPlayedIn()
    {
        QVERIFY(makeDatabase(v8Path()));
        {
            sqlite3 *gone = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(v9Path()).constData(), &gone), SQLITE_OK);
            // In WAL mode new rows go to the "-wal" file first. Switching off the automatic
            // checkpoint keeps them there, so the log really holds the table GONE that could be
            // played in.
            QCOMPARE(sqlite3_exec(gone,
                                  "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                  "CREATE TABLE GONE (X); INSERT INTO GONE VALUES ('gone');",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // Read while the connection is still open: closing the last connection moves the log
            // into the database and deletes both files. They are therefore written back after the
            // close and after the database file is removed, which gives the state that a killed
            // server leaves.
            const QByteArray log = contentOf(v9Path() + QStringLiteral("-wal"));
            const QByteArray index = contentOf(v9Path() + QStringLiteral("-shm"));
            QVERIFY(!log.isEmpty() && !index.isEmpty());
            sqlite3_close(gone);
            QVERIFY(QFile::remove(v9Path()));
            QVERIFY(writeTestFile(v9Path() + QStringLiteral("-wal"), log));
            QVERIFY(writeTestFile(v9Path() + QStringLiteral("-shm"), index));
        }

        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(m_dir.path()));
        // The fixture's rows must be readable under the current name, and the list below must show
        // neither the log nor its index.
        QCOMPARE(rowsText(v9Path()), QString::fromUtf8(fixture(QStringLiteral("rows.expected"))));
        QCOMPARE(files(), QStringList({QStringLiteral("corvan_server_database_v8.db"),
                                       QStringLiteral("corvan_server_database_v9.db")}));
    }
};

// Runs the tests with a QCoreApplication, without a graphical interface. The moc output follows
// because the class is defined in this source file.
QTEST_GUILESS_MAIN(V8ToV9DatabaseConvertorTest)
#include "V8ToV9DatabaseConvertorTest.moc"
