/*
 * Exercises SQLiteDatabase on real files: opening and reopening, running whole SQL texts,
 * preparing statements, closing with a statement still open, the autocommit state and waiting for
 * a lock. The tests build their databases in temporary folders of their own, so they do not depend
 * on one another's order. Expected failures go through failureOf, which splits the raised where
 * text into label and line; the line is just checked to be positive, so the throwing code can move
 * without breaking a test.
 */
#include "KitFixture.h"
#include "LogCapture.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatement.h"
#include "SQLiteStatementWrapper.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// The query sorts by name, which lets callers compare the result with a fixed list.
QStringList tableNames(SQLiteDatabase *database)
{
    QStringList names;
    SQLiteStatementWrapper cursor(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                                  database);
    while (cursor.nextRow())
        names.append(cursor.columnString());
    return names;
}

qint64 countRows(SQLiteDatabase *database, const QString &table)
{
    // A '?' can stand for a value but not for a table name, so the name is joined into the text
    // unquoted and has to be a plain identifier.
    SQLiteStatementWrapper cursor(QStringLiteral("SELECT count(*) FROM ") + table, database);
    // count(*) yields one row even for an empty table, so -1 cannot be mistaken for a real count.
    return cursor.nextRow() ? cursor.columnInt64() : -1;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table of the
// test it is named after, which then runs once per row.
class SQLiteDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void opensCreatesAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("fileName");

        QTest::newRow("plain") << "corvan.db";
        QTest::newRow("blank") << "my data.db";
        // The last character lies outside the 16-bit range: two code units in a QString, four
        // bytes in UTF-8.
        QTest::newRow("beyond latin-1") << QString::fromUtf8("d\u00e4t\u20ac\U0001F600.db");
    }

    void opensCreatesAndKeepsTheFile()
    {
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);

        {
            // The inner scope ends this connection before the folder is listed and the file is
            // opened again, so the table found later must come from the file.
            SQLiteDatabase database(path);
            QVERIFY(QFile::exists(path));
            database.exec(QStringLiteral("CREATE TABLE kept (x INTEGER)"));
        }
        // The path reaches the file system as UTF-8, so Qt finds exactly that one file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{fileName});

        SQLiteDatabase reopened(path);
        QCOMPARE(tableNames(&reopened), QStringList{QStringLiteral("kept")});
    }

    void openFailureNamesThePath_data()
    {
        QTest::addColumn<QString>("relativePath");

        QTest::newRow("missing folder") << "missing/corvan.db";
        QTest::newRow("missing nested folders") << QString::fromUtf8("a/b\u00e4/corvan.db");
        QTest::newRow("path is a folder") << "";
    }

    void openFailureNamesThePath()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        // An empty relative path selects the folder itself, which exists but cannot be opened as a
        // database file.
        const QString path = relativePath.isEmpty() ? folder.path() : folder.filePath(relativePath);

        const auto failure = failureOf([&] { SQLiteDatabase database(path); });

        QVERIFY(failure);
        QCOMPARE(failure->label, "SQLiteDatabase::SQLiteDatabase");
        QVERIFY(failure->line > 0);
        QCOMPARE(failure->what, "unable to open database file; " + path);
    }

    void execRunsTheWholeTextAndDropsRows()
    {
        ScratchDatabase scratch;

        // The SELECT in the middle yields a row. Had exec stopped there, the second INSERT would
        // not run and the count would be 1 instead of 2.
        scratch.database->exec(QStringLiteral(
            "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1); SELECT * FROM t; INSERT INTO t VALUES (2);"));

        QCOMPARE(countRows(scratch.database.get(), QStringLiteral("t")), 2);
    }

    void execFailures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("what");

        QTest::newRow("syntax") << "CREATE TABLE (" << "SQL logic error; CREATE TABLE (";
        QTest::newRow("missing table") << "INSERT INTO missing VALUES (1)"
                                       << "SQL logic error; INSERT INTO missing VALUES (1)";
        // The first INSERT is valid and the second repeats key 1, yet the message carries the
        // whole text passed to exec, not just the statement that failed.
        QTest::newRow("unique violation in a later statement")
            << "INSERT INTO t VALUES (3); INSERT INTO t VALUES (1)"
            << "constraint failed; INSERT INTO t VALUES (3); INSERT INTO t VALUES (1)";
        QTest::newRow("text kept as given") << QString::fromUtf8("SELECT * FROM t\u00e4\u20ac")
                                            << QString::fromUtf8("SQL logic error; SELECT * FROM t\u00e4\u20ac");
    }

    void execFailures()
    {
        QFETCH(QString, sql);
        QFETCH(QString, what);
        ScratchDatabase scratch;
        scratch.database->exec(QStringLiteral("CREATE TABLE t (x INTEGER PRIMARY KEY); INSERT INTO t VALUES (1)"));

        const auto failure = failureOf([&] { scratch.database->exec(sql); });

        QVERIFY(failure);
        QCOMPARE(failure->label, "SQLiteDatabase::exec");
        QVERIFY(failure->line > 0);
        QCOMPARE(failure->what, what);
    }

    // A statement made directly, through SQLiteStatement or through an own
    // cursor fails alike.
    void prepareFailures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("what");

        // SQLite prepares a text without any statement successfully but hands back a null
        // statement. The first three rows therefore expect a message of their own instead of an
        // SQLite error text.
        QTest::newRow("empty") << "" << "sqlStatement == nullptr; ";
        QTest::newRow("blanks only") << "  \n " << "sqlStatement == nullptr;   \n ";
        QTest::newRow("comment only") << "-- nothing" << "sqlStatement == nullptr; -- nothing";
        QTest::newRow("syntax") << "SELEC 1" << "SQL logic error; SELEC 1";
        QTest::newRow("missing table") << "SELECT * FROM missing" << "SQL logic error; SELECT * FROM missing";
        QTest::newRow("missing column") << "SELECT y FROM t" << "SQL logic error; SELECT y FROM t";
    }

    void prepareFailures()
    {
        QFETCH(QString, sql);
        QFETCH(QString, what);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));

        // The expected failure is raised before sqlite3_finalize is reached; should a prepare
        // succeed, the call releases the statement and the test fails on the empty result.
        const auto direct = failureOf([&] { sqlite3_finalize(database->prepareStmt(sql)); });
        const auto statement = failureOf([&] { SQLiteStatement made(sql, database); });
        const auto cursor = failureOf([&] { SQLiteStatementWrapper made(sql, database); });

        for (const auto &failure : {direct, statement, cursor}) {
            QVERIFY(failure);
            QCOMPARE(failure->label, "SQLiteDatabase::prepareStmt");
            QVERIFY(failure->line > 0);
            QCOMPARE(failure->what, what);
        }
    }

    void preparedStatementRuns()
    {
        ScratchDatabase scratch;
        // The raw statement belongs to the caller, who finalizes it here before the fixture closes
        // the connection.
        sqlite3_stmt *statement = scratch.database->prepareStmt(QStringLiteral("SELECT 6 * 7"));

        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(statement, 0), 42);
        QCOMPARE(sqlite3_finalize(statement), SQLITE_OK);
    }

    void closeFailureIsLoggedNotRaised_data()
    {
        QTest::addColumn<bool>("statementLeftOpen");
        QTest::addColumn<QStringList>("logLines");

        QTest::newRow("clean close") << false << QStringList();
        // The text is that of SQLITE_BUSY, which SQLite reports when a connection is closed while
        // one of its statements is still open.
        QTest::newRow("statement left unfinalized") << true << QStringList{"critical \"database is locked\""};
    }

    void closeFailureIsLoggedNotRaised()
    {
        QFETCH(bool, statementLeftOpen);
        QFETCH(QStringList, logLines);
        ScratchDatabase scratch;
        sqlite3_stmt *statement = scratch.database->prepareStmt(QStringLiteral("SELECT 1"));
        if (!statementLeftOpen)
            sqlite3_finalize(statement);

        QStringList logged;
        {
            LogCapture capture;
            // Destroys the SQLiteDatabase while the capture is alive, so that what its destructor
            // logs ends up in the captured lines.
            scratch.database.reset();
            logged = capture.lines();
        }

        QCOMPARE(logged, logLines);
        // The connection is released once its last statement goes.
        if (statementLeftOpen)
            QCOMPARE(sqlite3_finalize(statement), SQLITE_OK);
    }

    // Tells an open transaction from autocommit, also when a COMMIT failed
    // and left its transaction open.
    void autocommitFollowsTheTransaction()
    {
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("PRAGMA foreign_keys = ON; "
                                      "CREATE TABLE p (id INTEGER PRIMARY KEY); "
                                      "CREATE TABLE c (pid INTEGER REFERENCES p (id) DEFERRABLE INITIALLY DEFERRED)"));
        QVERIFY(database->isAutocommit());

        database->exec(QStringLiteral("BEGIN TRANSACTION"));
        QVERIFY(!database->isAutocommit());
        database->exec(QStringLiteral("COMMIT"));
        QVERIFY(database->isAutocommit());

        // A deferred foreign key fails at COMMIT, which keeps the transaction open.
        database->exec(QStringLiteral("BEGIN TRANSACTION; INSERT INTO c VALUES (7)"));
        QVERIFY(failureOf([&] { database->exec(QStringLiteral("COMMIT")); }));
        QVERIFY(!database->isAutocommit());
        // Adding the parent row 7 settles the open reference, so the same transaction can now
        // commit and the row in c survives.
        database->exec(QStringLiteral("INSERT INTO p VALUES (7); COMMIT"));
        QVERIFY(database->isAutocommit());
        QCOMPARE(countRows(database, QStringLiteral("c")), 1);
    }

    void lockedDatabaseIsWaitedFor()
    {
        ScratchDatabase scratch;
        scratch.database->exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        // A second connection to the same file, since a connection is not blocked by its own lock.
        SQLiteDatabase other(scratch.path);
        scratch.database->exec(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)"));

        QSemaphore writing;
        // Atomic because this thread reads it while the writer may still run. The plain failure
        // variable is read only after join().
        std::atomic<bool> done = false;
        std::optional<KitFailure> failure;
        std::thread writer([&] {
            writing.release();
            failure = failureOf([&] { other.exec(QStringLiteral("INSERT INTO t VALUES (2)")); });
            done = true;
        });
        // The pause below starts once the writer thread is running, not merely when it was
        // created.
        writing.acquire();
        // Give the writer time to run into the lock; without waiting it fails at once.
        QThread::msleep(200);
        // Sampled before the COMMIT, because the writer may finish at any moment after it.
        const bool doneWhileLocked = done;
        scratch.database->exec(QStringLiteral("COMMIT"));
        // Joined before the checks: a failing QVERIFY leaves the function, and destroying a thread
        // that is still joinable terminates the program.
        writer.join();

        QVERIFY(!failure);
        QVERIFY(!doneWhileLocked);
        QCOMPARE(countRows(scratch.database.get(), QStringLiteral("t")), 2);
    }
};

QTEST_GUILESS_MAIN(SQLiteDatabaseTest)
#include "SQLiteDatabaseTest.moc"
