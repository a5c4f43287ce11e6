/*
 * Checks how crash reports are named, written, listed and deleted, using the static functions of
 * CrashReportUtil on real files in temporary directories. initTestCase points the application data
 * directory at a temporary one shared by the tests, and cleanup removes the reports folder in it
 * after each test, so tests that expect an exact number of reports start from none. Report texts
 * are compared as bytes, including their CR LF line ends. One test changes the application data
 * path and the working directory for the whole process and restores both before it checks its
 * results.
 */
#include "ApplicationDataDirectory.h"
#include "CrashReportUtil.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using application_logger_impl::ApplicationDataDirectory;
using application_logger_impl::CrashReportUtil;

namespace {

// Writes a file that holds its own path as content and gives it the wanted modification time. A
// failing QVERIFY in here returns only from this helper: the test is marked as failed, but its
// caller runs on.
void createDatedFile(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(path.toUtf8());
    // The buffered bytes must reach the file before its time is set; written later, on close, they
    // would move the modification time back to the present.
    file.flush();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class CrashReportUtilTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appData;

    // Spells out the folder expected below the application data path; reportForm checks that the
    // code under test uses the same one.
    QString reportsPath() const { return m_appData.filePath(QStringLiteral("crash_reports")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        ApplicationDataDirectory::setPath(m_appData.path());
        // Name and version go into the header of each report, where reportForm expects exactly
        // these values.
        QCoreApplication::setApplicationName(QStringLiteral("Corvan Server"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.6.5"));
    }

    // Runs after each test and each data row, also after a failed one. Removing a folder that does
    // not exist counts as success, so tests that write no report need no special case.
    void cleanup()
    {
        QDir(reportsPath()).removeRecursively();
    }

    void reportForm()
    {
        // File name and header carry whole seconds only. A report made at 14:03:07.900 reads back
        // as 14:03:07.000, which is before the real start of the test, so the range is widened by
        // a second on both sides.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // An expected message that does not arrive fails the test, so this also checks that handle
        // logs the path of the report.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Wrote new Crash Report by path:  \".*\"$")));
        CrashReportUtil::handle(QString::fromUtf8("B\xc3\xa4m"));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QList<QFileInfo> reports = CrashReportUtil::crashReportFiles();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().absolutePath(), QDir(reportsPath()).absolutePath());
        // The quoted parts of the format are literal text, so a name of any other shape gives an
        // invalid time.
        const QDateTime named = QDateTime::fromString(reports.first().fileName(),
                                                      QStringLiteral("'crash-'dd-MM-yyyy-hh-mm-ss'.log'"));
        QVERIFY2(named >= before && named <= after, qPrintable(reports.first().fileName()));

        const QList<QByteArray> lines = contentOf(reports.first().absoluteFilePath()).split('\n');
        // Eight parts mean seven line ends. Splitting at LF leaves the CR on the first seven
        // lines, while the crash text comes last and has no line end added.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), QByteArray("Please, send this crash report to application manufacturer.\r"));
        QCOMPARE(lines.at(1), QByteArray("\r"));
        QVERIFY(lines.at(2).startsWith("Timestamp: ") && lines.at(2).endsWith('\r'));
        // "Timestamp: " is 11 characters long, so mid(11) starts at the date, and chopped(1) takes
        // off the CR that would spoil the parsing.
        const QDateTime stamped = QDateTime::fromString(QString::fromUtf8(lines.at(2).mid(11).chopped(1)), Qt::TextDate);
        QVERIFY2(stamped >= before && stamped <= after, lines.at(2).constData());
        QCOMPARE(lines.at(3), QByteArray("Application: Corvan Server\r"));
        QCOMPARE(lines.at(4), QByteArray("Version: 2.6.5\r"));
        QCOMPARE(lines.at(5), "Platform: " + QSysInfo::prettyProductName().toUtf8() + '\r');
        QCOMPARE(lines.at(6), QByteArray("\r"));
        QCOMPARE(lines.at(7), QByteArray("B\xc3\xa4m"));
    }

    // Two crashes within one second: the second report gets a numbered name
    // and the first stays as it was.
    void reportsOfOneSecondAreKept()
    {
        // writeReport does not create its directory, so the test has to do it before calling it
        // directly.
        QVERIFY(QDir().mkpath(reportsPath()));
        const QString name = QStringLiteral("crash-26-03-2026-14-03-07.log");
        const QDateTime timestamp = QDateTime::currentDateTime();
        QStringList paths;
        for (const char *text : {"first", "second", "third"})
            paths.append(CrashReportUtil::writeReport(reportsPath(), name, timestamp, QString::fromLatin1(text)));

        // The name without a number counts as the first report, so numbering starts at 2.
        // writeReport returns the path it really used, which can differ from the name passed in.
        QCOMPARE(paths, (QStringList{reportsPath() + "/crash-26-03-2026-14-03-07.log",
                                     reportsPath() + "/crash-26-03-2026-14-03-07-2.log",
                                     reportsPath() + "/crash-26-03-2026-14-03-07-3.log"}));
        QVERIFY(contentOf(paths.at(0)).endsWith("\r\n\r\nfirst"));
        QVERIFY(contentOf(paths.at(1)).endsWith("\r\n\r\nsecond"));
        QVERIFY(contentOf(paths.at(2)).endsWith("\r\n\r\nthird"));
        QCOMPARE(CrashReportUtil::crashReportFiles().size(), 3);
    }

    // The directory is missing, so no file can be opened. The empty path returned is how a caller
    // learns that nothing was written.
    void unwritableDirectoryLosesTheReportQuietly()
    {
        QTemporaryDir scratch;
        QCOMPARE(CrashReportUtil::writeReport(scratch.filePath("missing"), QStringLiteral("crash-26-03-2026-14-03-07.log"),
                                              QDateTime::currentDateTime(), QStringLiteral("x")),
                 QString());
    }

    // Listing and deleting see only this program's reports, ordered by their
    // modification time, not by the time in their names.
    void listingAndDeleting()
    {
        QVERIFY(QDir().mkpath(reportsPath()));
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        // By name the report of 01-01 would come first, but its modification time is the latest of
        // the three, 120 seconds after base, so it has to be listed last.
        createDatedFile(reportsPath() + "/crash-01-01-2026-00-00-00.log", base.addSecs(120));
        createDatedFile(reportsPath() + "/crash-02-01-2026-00-00-00.log", base);
        createDatedFile(reportsPath() + "/crash-02-01-2026-00-00-00-2.log", base.addSecs(60));
        // Each of these misses the name pattern in one way: no time, no prefix, another extension,
        // or a dash with no number after it. They are dated before the real reports, so one
        // wrongly accepted would head the list.
        const QStringList foreign{"crash-notes.log", "notes.log", "crash-02-01-2026-00-00-00.txt",
                                  "crash-02-01-2026-00-00-00-.log"};
        for (const QString &name : foreign)
            createDatedFile(reportsPath() + '/' + name, base.addSecs(-60));

        QCOMPARE(namesOf(CrashReportUtil::crashReportFiles()),
                 (QStringList{"crash-02-01-2026-00-00-00.log", "crash-02-01-2026-00-00-00-2.log",
                              "crash-01-01-2026-00-00-00.log"}));
        // The result speaks of reports only: it is true although the foreign files are still in
        // the folder.
        QVERIFY(CrashReportUtil::deleteCrashReports());
        QVERIFY(CrashReportUtil::crashReportFiles().isEmpty());
        for (const QString &name : foreign)
            QVERIFY2(QFile::exists(reportsPath() + '/' + name), qPrintable(name));
    }

    // Without an application data directory reports go to the working
    // directory, which is never cleaned.
    void workingDirectoryStandIn()
    {
        QTemporaryDir scratch;
        // A regular file stands where a parent directory would be needed, so "file/appdata" cannot
        // be created whatever rights the process has.
        createDatedFile(scratch.filePath("file"), QDateTime::currentDateTime());
        ApplicationDataDirectory::setPath(scratch.filePath("file/appdata"));
        const QString previousWorking = QDir::currentPath();
        QVERIFY(QDir::setCurrent(scratch.path()));
        createDatedFile(scratch.filePath("crash-01-01-2026-00-00-00.log"), QDateTime::currentDateTime());

        const QString directory = CrashReportUtil::crashReportsDirectory().absolutePath();
        // The report it leaves is still listed: not all are gone.
        const bool isDeleted = CrashReportUtil::deleteCrashReports();

        // Both settings belong to the whole process. They are restored before the checks because a
        // failed check returns at once and would leave the later tests with a working directory
        // that is deleted with scratch.
        QDir::setCurrent(previousWorking);
        ApplicationDataDirectory::setPath(m_appData.path());
        QCOMPARE(directory, QDir(scratch.path()).absolutePath());
        QVERIFY(QFile::exists(scratch.filePath("crash-01-01-2026-00-00-00.log")));
        QVERIFY(!isDeleted);
    }

    // The number after the time is optional, but a dash there must be followed by digits. The year
    // needs four digits, and the name of an ordinary log file must not match, or deleting reports
    // would take logs with it.
    void crashReportFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("plain") << "crash-26-03-2026-14-03-07.log" << true;
        QTest::newRow("second of a second") << "crash-26-03-2026-14-03-07-2.log" << true;
        QTest::newRow("dash without number") << "crash-26-03-2026-14-03-07-.log" << false;
        QTest::newRow("letters after the time") << "crash-26-03-2026-14-03-07-x.log" << false;
        QTest::newRow("short year") << "crash-26-03-26-14-03-07.log" << false;
        QTest::newRow("other prefix") << "crush-26-03-2026-14-03-07.log" << false;
        QTest::newRow("log file") << "2026-03-26-14-03-07-042.log" << false;
        QTest::newRow("other extension") << "crash-26-03-2026-14-03-07.txt" << false;
    }

    void crashReportFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(CrashReportUtil::isCrashReportFileName(name), ours);
    }

    void newCrashReportFileName()
    {
        const QString name = CrashReportUtil::newCrashReportFileName();
        QVERIFY(CrashReportUtil::isCrashReportFileName(name));
        const QDateTime named = QDateTime::fromString(name, QStringLiteral("'crash-'dd-MM-yyyy-hh-mm-ss'.log'"));
        // The name holds whole seconds and the clock is read again after it was made, so a few
        // seconds of difference are allowed.
        QVERIFY(qAbs(named.secsTo(QDateTime::currentDateTime())) <= 5);
    }
};

QTEST_GUILESS_MAIN(CrashReportUtilTest)
#include "CrashReportUtilTest.moc"
