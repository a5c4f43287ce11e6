/*
 * Checks when the log file writer starts a new file, which old files it deletes and which
 * directory it falls back to, on real files in temporary directories. The writer keeps its file
 * open between calls of writeToLogFile, in state shared by the whole process, so init and cleanup
 * close it around each test. A test typically builds a configuration with fileConfig, writes lines
 * and then reads back what logFilesFor lists, oldest modification first. Settings take effect when
 * a file is opened, so old files have to be in place before the first line is written.
 */
#include "ApplicationDataDirectory.h"
#include "FileSizeLimit.h"
#include "LogFileWriter.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace application_logger_impl;

namespace {

// With the default size of 0 lines keep going to the open file, so tests that are not about size
// get a single one. An empty directory stands for none configured.
ApplicationLoggerConfig fileConfig(const QString &directory, int maxFileCount = 10, qint64 maxFileSize = 0)
{
    return ApplicationLoggerConfig(false, true, LogSeverity::Debug, maxFileSize, maxFileCount, false, QString(),
                                   directory);
}

// File names carry milliseconds; two files opened within one would collide.
void waitForNextMillisecond()
{
    // Spins rather than sleeps, as the wait is normally shorter than a millisecond.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    while (QDateTime::currentMSecsSinceEpoch() == now) {
    }
}

// Without a valid time the file keeps the present one. The flush comes before setFileTime, since
// bytes written afterwards would renew the modification time.
void createOldFile(const QString &path, const QDateTime &modified = QDateTime())
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
    file.flush();
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class LogFileWriterTest : public QObject
{
    Q_OBJECT

private:
    // The application data directory for the tests that do not set their own; directoryFallbacks
    // points the path elsewhere and then back here.
    QTemporaryDir m_appData;

private slots:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        ApplicationDataDirectory::setPath(m_appData.path());
    }

    // A file left open would take the next test's lines, although the temporary directory it was
    // created in is already gone. Closing it makes the next write choose directory and name
    // afresh.
    void init() { closeLogFile(); }
    void cleanup() { closeLogFile(); }

    // Lines go to one file until it is larger than the limit; the line after
    // that opens a file named by its own time.
    void sizeLimitOpensNextFile()
    {
        QTemporaryDir logs;
        const ApplicationLoggerConfig config = fileConfig(logs.path(), 10, 1048576);
        // With its CR LF each line is 307200 bytes. Three lines make 921600, still below the limit
        // of 1048576; the fourth brings the file to 1228800. It is written whole to the first
        // file, and only the next line finds the file too large.
        const QByteArray line = QByteArray(300 * 1024 - 2, 'x') + "\r\n";
        for (int i = 0; i < 4; ++i)
            writeToLogFile(config, line);
        waitForNextMillisecond();
        const QDateTime before = QDateTime::currentDateTime();
        writeToLogFile(config, "last\r\n");
        const QDateTime after = QDateTime::currentDateTime();

        const QList<QFileInfo> files = logFilesFor(config);
        QCOMPARE(files.size(), 2);
        QCOMPARE(contentOf(files.at(0).absoluteFilePath()), line.repeated(4));
        QCOMPARE(contentOf(files.at(1).absoluteFilePath()), QByteArray("last\r\n"));
        const QDateTime named = QDateTime::fromString(files.at(1).completeBaseName(),
                                                      QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"));
        QVERIFY(named.isValid());
        // The name has milliseconds, as the clock readings do, so unlike with crash reports the
        // range needs no margin.
        QVERIFY(named >= before && named <= after);
    }

    // The limit includes the file about to be opened. With three old files and a limit of 3 the
    // oldest one goes, leaving two and the new one; with a limit of 1 all three go.
    void countLimitDeletesOldestByModificationTime_data()
    {
        QTest::addColumn<int>("maxFileCount");
        QTest::addColumn<QStringList>("survivors"); // oldest modification first
        // The names sort the other way round from the modification times.
        QTest::newRow("one over the limit") << 3 << QStringList{"2026-02-01-00-00-00-000.log", "2026-01-01-00-00-00-000.log"};
        QTest::newRow("only the new file") << 1 << QStringList{};
        QTest::newRow("under the limit") << 5
                                         << QStringList{"2026-03-01-00-00-00-000.log", "2026-02-01-00-00-00-000.log",
                                                        "2026-01-01-00-00-00-000.log"};
    }

    void countLimitDeletesOldestByModificationTime()
    {
        QFETCH(int, maxFileCount);
        QFETCH(QStringList, survivors);
        QTemporaryDir logs;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        createOldFile(logs.filePath("2026-03-01-00-00-00-000.log"), base);
        createOldFile(logs.filePath("2026-02-01-00-00-00-000.log"), base.addSecs(60));
        createOldFile(logs.filePath("2026-01-01-00-00-00-000.log"), base.addSecs(120));
        // Not ours: never counted, never deleted.
        const QStringList foreign{"notes.log", "2026-01-01.log", "2026-01-01-00-00-00-000.log.bak", "x.txt"};
        for (const QString &name : foreign)
            createOldFile(logs.filePath(name), base.addSecs(-60));
        // The link's own name fits the pattern of a log file, but it is a link to a foreign file,
        // so it must be neither listed nor deleted.
        QVERIFY(QFile::link(logs.filePath("notes.log"), logs.filePath("2025-01-01-00-00-00-000.log")));

        const ApplicationLoggerConfig config = fileConfig(logs.path(), maxFileCount);
        writeToLogFile(config, "new\r\n");

        const QStringList listed = namesOf(logFilesFor(config));
        // The new file has the latest modification time and comes last. Its name depends on the
        // clock, so it is left out of the comparison and recognised by its content instead.
        QCOMPARE(listed.mid(0, listed.size() - 1), survivors);
        QCOMPARE(contentOf(logs.filePath(listed.last())), QByteArray("new\r\n"));
        for (const QString &name : foreign)
            QVERIFY2(QFile::exists(logs.filePath(name)), qPrintable(name));
        QVERIFY(QFileInfo(logs.filePath("2025-01-01-00-00-00-000.log")).isSymLink());
    }

    // The file another process of the program writes (a running server,
    // while a second start on its storage is refused) is never deleted,
    // however old its last line: the next oldest goes instead.
    void fileInUseElsewhereIsKept()
    {
        QTemporaryDir logs;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        createOldFile(logs.filePath("2026-01-01-00-00-00-000.log"), base);
        createOldFile(logs.filePath("2026-02-01-00-00-00-000.log"), base.addSecs(60));
        createOldFile(logs.filePath("2026-03-01-00-00-00-000.log"), base.addSecs(120));
        // An open file of its own, as another process's writer has it.
        const int other = ::open(QFile::encodeName(logs.filePath("2026-01-01-00-00-00-000.log")).constData(),
                                 O_WRONLY | O_APPEND | O_CLOEXEC);
        QVERIFY(other >= 0);
        // flock ties a lock to the open file, not to the process, so this one stands against the
        // writer's own descriptors although both are in the same process. It lasts until the
        // descriptor is closed.
        QCOMPARE(::flock(other, LOCK_SH | LOCK_NB), 0);

        const ApplicationLoggerConfig config = fileConfig(logs.path(), 3);
        writeToLogFile(config, "new\r\n");
        // Listed before the checks, so the descriptor is closed even when one of them fails and
        // returns.
        const QStringList listed = namesOf(logFilesFor(config));
        ::close(other);

        // The new file makes four with a limit of 3, so one must go. The oldest is locked, so the
        // file of 2026-02-01 is deleted in its place.
        QCOMPARE(listed.mid(0, 2), (QStringList{"2026-01-01-00-00-00-000.log", "2026-03-01-00-00-00-000.log"}));
        QCOMPARE(listed.size(), 3);
    }

    // On a full disk (no file may grow past the limit) lines are dropped
    // whole and the current file stays: no empty file is made per line, so
    // the older files keep their place in the count, and once space returns
    // lines go on in the same file.
    void fullDiskKeepsTheFiles_data()
    {
        QTest::addColumn<qint64>("room"); // bytes the current file may still grow by
        QTest::newRow("no room") << qint64(0);
        // The lines written on the full disk are 10 bytes long, so 5 bytes fit and the rest does
        // not. That beginning must not stay in the file either.
        QTest::newRow("room for part of a line") << qint64(5);
    }

    void fullDiskKeepsTheFiles()
    {
        QFETCH(qint64, room);
        QTemporaryDir logs;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        const QStringList older{"2026-01-01-00-00-00-000.log", "2026-02-01-00-00-00-000.log"};
        for (int i = 0; i < older.size(); ++i)
            createOldFile(logs.filePath(older.at(i)), base.addSecs(60 * i));
        // The two older files and the new one fill the limit of 3 exactly, so opening one more
        // file would delete an older one.
        const ApplicationLoggerConfig config = fileConfig(logs.path(), 3);
        const QByteArray first("first\r\n");
        writeToLogFile(config, first);
        const QStringList before = namesOf(logFilesFor(config));
        QCOMPARE(before.size(), 3);
        {
            // The limit holds for this block only. With room for 5 bytes it is 7 + 5 = 12, which
            // the current file cannot keep to with another line, but an empty file could take a
            // whole 10-byte line. The writer must still not move on to a new one.
            const FileSizeLimit full(room == 0 ? 0 : first.size() + room);
            for (int i = 0; i < 6; ++i) {
                // Gives each line a time of its own, so a file wrongly opened for it would get a
                // new name and show up in the list.
                waitForNextMillisecond();
                writeToLogFile(config, "during " + QByteArray::number(i) + "\r\n");
            }
        }
        writeToLogFile(config, "after\r\n");

        // The same names as before mean that no file was added and none was deleted.
        QCOMPARE(namesOf(logFilesFor(config)), before);
        for (const QString &name : older)
            QCOMPARE(contentOf(logs.filePath(name)), QByteArray("old\r\n"));
        // The dropped lines leave no trace: the line written afterwards follows directly on the
        // first.
        QCOMPARE(contentOf(logs.filePath(before.last())), first + "after\r\n");
    }

    // The order tried is the configured directory, then "logs" in the application data directory,
    // then the working directory. Paths below "file" cannot be created because "file" is a regular
    // file.
    void directoryFallbacks_data()
    {
        QTest::addColumn<QString>("configured"); // relative to a scratch folder; "@" for none
        QTest::addColumn<bool>("appDataUsable");
        QTest::addColumn<QString>("expected"); // "configured", "appData" or "working"
        QTest::newRow("configured, created with parents") << "a/b/logs" << true << "configured";
        QTest::newRow("none configured") << "@" << true << "appData";
        QTest::newRow("configured not creatable") << "file/logs" << true << "appData";
        QTest::newRow("nothing creatable") << "file/logs" << false << "working";
    }

    void directoryFallbacks()
    {
        QFETCH(QString, configured);
        QFETCH(bool, appDataUsable);
        QFETCH(QString, expected);
        QTemporaryDir scratch;
        createOldFile(scratch.filePath("file"));
        const QString appData = appDataUsable ? scratch.filePath("appdata") : scratch.filePath("file/appdata");
        ApplicationDataDirectory::setPath(appData);
        const QString previousWorking = QDir::currentPath();
        QVERIFY(QDir::setCurrent(scratch.path()));
        // The working directory is only a stand-in: nothing in it is deleted.
        createOldFile(scratch.filePath("2020-01-01-00-00-00-000.log"), QDateTime::currentDateTime().addDays(-1));

        const QString configuredPath = configured == "@" ? QString() : scratch.filePath(configured);
        // A limit of 1 would delete every older log file in a directory that is cleaned, so the
        // survival of the 2020 file shows that the working directory is not.
        const ApplicationLoggerConfig config = fileConfig(configuredPath, 1);
        const QString directory = logsDirectoryFor(config).absolutePath();
        writeToLogFile(config, "line\r\n");
        const QList<QFileInfo> files = logFilesFor(config);
        const QByteArray newest = contentOf(files.last().absoluteFilePath());

        // Path and working directory apply to the whole process, so they are put back before the
        // checks, any of which may return early.
        QDir::setCurrent(previousWorking);
        ApplicationDataDirectory::setPath(m_appData.path());

        const QString expectedPath = expected == "configured" ? scratch.filePath(configured)
            : expected == "appData"                             ? appData + "/logs"
                                                                : scratch.path();
        QCOMPARE(directory, QDir(expectedPath).absolutePath());
        // In the working directory the 2020 file is listed beside the new one; elsewhere the new
        // file is alone.
        QCOMPARE(namesOf(files).size(), expected == "working" ? 2 : 1);
        QCOMPARE(newest, QByteArray("line\r\n"));
        QVERIFY(QFile::exists(scratch.filePath("2020-01-01-00-00-00-000.log")));
    }

    // Changed settings apply to the next file; the open one keeps its lines.
    void newConfigurationKeepsOpenFile()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        writeToLogFile(fileConfig(first.path()), "one\r\n");
        // Directory and count limit both differ here, but the file is already open, so the line
        // goes to the first directory and the second stays empty.
        writeToLogFile(fileConfig(second.path(), 1), "two\r\n");
        const QList<QFileInfo> files = logFilesFor(fileConfig(first.path()));
        QCOMPARE(files.size(), 1);
        QCOMPARE(contentOf(files.first().absoluteFilePath()), QByteArray("one\r\ntwo\r\n"));
        QVERIFY(logFilesFor(fileConfig(second.path())).isEmpty());
    }

    void logFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("own") << "2026-03-26-14-03-07-042.log" << true;
        QTest::newRow("no milliseconds") << "2026-03-26-14-03-07.log" << false;
        QTest::newRow("letter for digit") << "2026-03-26-14-03-07-04x.log" << false;
        QTest::newRow("other extension") << "2026-03-26-14-03-07-042.txt" << false;
        // Crash reports end in .log too, but must not match, or the count limit could delete them.
        QTest::newRow("crash report") << "crash-26-03-2026-14-03-07.log" << false;
        // The character is an Arabic-Indic three, which Unicode also classes as a decimal digit
        // and QChar::isDigit accepts. Only 0 to 9 may count in a file name.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("2026-03-26-14-03-07-04\u0663.log") << false;
        QTest::newRow("trailing text") << "2026-03-26-14-03-07-042.log.old" << false;
    }

    void logFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(isLogFileName(name), ours);
    }
};

QTEST_GUILESS_MAIN(LogFileWriterTest)
#include "LogFileWriterTest.moc"
