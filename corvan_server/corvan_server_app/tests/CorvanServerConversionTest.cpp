#include "CorvanServerProgram.h"
#include "PreviousFormatDatabase.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The program started on a storage directory that holds a previous-format
// database: the conversion runs under the database lock, and neither a
// start that dies midway nor one that fails leaves a current database
// behind.
class CorvanServerConversionTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }
    QString v8Path() const { return storageDir() + QStringLiteral("/corvan_server_database_v8.db"); }
    QString v9Path() const { return storageDir() + QStringLiteral("/corvan_server_database_v9.db"); }
    QString conversionPath() const { return v9Path() + QStringLiteral(".conversion"); }
    QStringList files() const { return QDir(storageDir()).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(),
                 "the sqlite3 program is missing (scripts/setup installs it)");
    }

    void init()
    {
        QVERIFY(QDir(storageDir()).removeRecursively());
        QVERIFY(QDir().mkpath(storageDir()));
    }

    // The lock comes first: a start that does not get it converts nothing,
    // even when no current file exists yet.
    void aStartWithoutTheLockTouchesNeitherFile()
    {
        QVERIFY(previous_format_database::makeDatabase(v8Path()));
        const QByteArray v8Bytes = contentOf(v8Path());
        QLockFile otherProcess(v9Path() + QStringLiteral(".lock"));
        QVERIFY(otherProcess.tryLock(0));

        CorvanServerProgram server(storageDir());
        QCOMPARE(server.waitForExit(), 1);
        const QString output = server.output();
        QVERIFY2(output.contains(QStringLiteral("Database is locked by another process.")), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("Start converting database")));
        QCOMPARE(files(), QStringList({QStringLiteral("corvan_server_database_v8.db"),
                                       QStringLiteral("corvan_server_database_v9.db.lock")}));
        QCOMPARE(contentOf(v8Path()), v8Bytes);
    }

    void aFailedConversionEndsWithStatusOne()
    {
        QVERIFY(previous_format_database::makeDatabase(
            v8Path(), "INSERT INTO TEXT_MESSAGE VALUES (5, 9, 1, 0, 1, 'from nobody', 3, NULL, 1, 1),"
                      " (6, 1, 1, 0, 1, 'from admin', 3, NULL, 2, 2);"));
        const QByteArray v8Bytes = contentOf(v8Path());

        CorvanServerProgram server(storageDir());
        QCOMPARE(server.waitForExit(), 1);
        const QString output = server.output();
        QVERIFY2(output.contains(QStringLiteral("Database conversion failed: \"FOREIGN KEY constraint failed")),
                 qPrintable(output));
        QCOMPARE(files(), QStringList{QStringLiteral("corvan_server_database_v8.db")});
        QCOMPARE(contentOf(v8Path()), v8Bytes);
    }

    // A start killed while it copies the messages leaves its unfinished
    // file and no current one; the next start converts from the beginning.
    void aKilledConversionIsDoneAgainAtTheNextStart()
    {
        constexpr int MessageCount = 50000;
        QVERIFY(previous_format_database::makeLargeDatabase(v8Path(), MessageCount));
        {
            CorvanServerProgram server(storageDir());
            QVERIFY2(server.waitFor(QRegularExpression(QStringLiteral("Converting TEXT_MESSAGE table\\.\\.\\.")))
                         .hasMatch(),
                     qPrintable(server.output()));
            server.process().kill();
            QVERIFY(server.process().waitForFinished());
            QVERIFY2(!server.output().contains(QStringLiteral("Done converting TEXT_MESSAGE")),
                     "the conversion ended before the kill");
        }
        QVERIFY(!QFile::exists(v9Path()));
        QVERIFY(QFile::exists(conversionPath()));

        CorvanServerProgram server(storageDir());
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QVERIFY(server.output().contains(QStringLiteral("Done converting database.")));
        QCOMPARE(server.stop(SIGTERM), 0);
        QVERIFY(!QFile::exists(conversionPath()));
        QVERIFY(!QFile::exists(conversionPath() + QStringLiteral("-journal")));
        QCOMPARE(previous_format_database::queryText(
                     v9Path(), "SELECT COUNT(*), MIN(TEXT_MESSAGE_ID), MAX(TEXT_MESSAGE_ID) FROM TEXT_MESSAGE;"),
                 QStringLiteral("%1|1|%2").arg(MessageCount + 4).arg(MessageCount + 99));
        QCOMPARE(previous_format_database::queryText(v9Path(), "SELECT USER_NAME FROM USER ORDER BY USER_ID;"),
                 QStringLiteral("admin\nbob\ncarol\ndave"));
    }

    // A previous-format server stopped in the middle of a write leaves its
    // journal beside the file, and the file holds half of that write. The
    // conversion plays the journal back first, as that server's next start
    // would have, and copies the state of the last commit.
    void aPreviousDatabaseLeftMidWriteIsConvertedAsLastCommitted()
    {
        const QString halfPath = m_dir.filePath(QStringLiteral("half.db"));
        QFile::remove(halfPath);
        QFile::remove(halfPath + QStringLiteral("-journal"));
        QVERIFY(previous_format_database::makeDatabase(halfPath));
        // A small page cache spills the open transaction into the file; the
        // copies are taken while it is still open.
        const QByteArray midWrite =
            "PRAGMA cache_size = 1;\nBEGIN;\n"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO ROOM SELECT 100 + i, 1, printf('Half %0200d', i), 3000 FROM n;\n"
            ".shell cp " + halfPath.toUtf8() + " " + v8Path().toUtf8() + " && cp " + halfPath.toUtf8()
            + "-journal " + v8Path().toUtf8() + "-journal\n";
        QVERIFY(previous_format_database::runSqlite3(halfPath, midWrite));
        QVERIFY2(QFile::exists(v8Path() + QStringLiteral("-journal")), "no journal was left");

        CorvanServerProgram server(storageDir());
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QCOMPARE(server.stop(SIGTERM), 0);
        QCOMPARE(previous_format_database::queryText(v9Path(), "SELECT COUNT(*) FROM ROOM WHERE ROOM_ID >= 100;"),
                 QStringLiteral("0"));
        QCOMPARE(previous_format_database::queryText(v9Path(), "SELECT USER_NAME FROM USER ORDER BY USER_ID;"),
                 QStringLiteral("admin\nbob\ncarol\ndave"));
        QVERIFY(!QFile::exists(v8Path() + QStringLiteral("-journal")));
    }

    // The converted file takes the current name by a rename that must be on
    // disk; a failing disk at that step ends the start and leaves no
    // current database, and the next start converts again.
    void aConvertedFileThatCannotBeNamedEndsWithStatusOne_data()
    {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<bool>("onTheFolder");  // else on the converted file
        QTest::addColumn<QString>("reason");

        QTest::newRow("rename fails") << "rename,renameat,renameat2" << false << "Cannot rename ";
        QTest::newRow("folder flush fails") << "fsync" << true << "Cannot flush the renaming of ";
    }

    void aConvertedFileThatCannotBeNamedEndsWithStatusOne()
    {
        QFETCH(QString, calls);
        QFETCH(bool, onTheFolder);
        QFETCH(QString, reason);
        const QStringList launcher = CorvanServerProgram::failingCallsLauncher(
            onTheFolder ? QDir(storageDir()).absolutePath() : conversionPath(), calls);
        if (launcher.isEmpty())
            QSKIP("strace is needed to fail the program's calls");
        QVERIFY(previous_format_database::makeDatabase(v8Path()));
        const QByteArray v8Bytes = contentOf(v8Path());
        {
            CorvanServerProgram server(storageDir(), {},
                                       CorvanServerProgram::tracedEnvironment(QProcessEnvironment::systemEnvironment()),
                                       launcher);
            QCOMPARE(server.waitForExit(), 1);
            const QString output = server.output();
            QVERIFY2(output.contains(QStringLiteral("Database conversion failed: \"") + reason), qPrintable(output));
        }
        QCOMPARE(files(), QStringList{QStringLiteral("corvan_server_database_v8.db")});
        QCOMPARE(contentOf(v8Path()), v8Bytes);

        CorvanServerProgram server(storageDir());
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QCOMPARE(server.stop(SIGTERM), 0);
        QCOMPARE(previous_format_database::queryText(v9Path(), "SELECT USER_NAME FROM USER ORDER BY USER_ID;"),
                 QStringLiteral("admin\nbob\ncarol\ndave"));
    }
};

QTEST_GUILESS_MAIN(CorvanServerConversionTest)
#include "CorvanServerConversionTest.moc"
