/*
 * Runs the real logger against temporary folders and checks which files it leaves behind. A
 * critical message in the "crash" category goes through the logger, becomes a report file, and its
 * output is then compared across console, signal and log file. The logger and its current log file
 * outlive a single test, so initTestCase() must redirect the application data before the logger is
 * fetched, and cleanup() closes the log file and removes reports between rows.
 */
#include "ApplicationDataDirectory.h"
#include "ApplicationLogger.h"
#include "ConsoleCapture.h"
#include "LogFileWriter.h"
#include "TestFiles.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The category marks a message as a crash text; the test passes its name to a hand-made
// QMessageLogger.
Q_LOGGING_CATEGORY(crashCategory, "crash")

// The parts of output lines after their time stamp.
QList<QByteArray> linesWithoutTime(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    // Lines end in CR LF, so splitting at LF leaves an empty last piece to skip and a CR to chop.
    // The stamp "hh:mm:ss:zzz " takes the 13 characters cut from the front.
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty())
            lines.append(line.mid(13).chopped(1));
    }
    return lines;
}

} // namespace

// The logger together with its log files and crash-report files.
class ApplicationLoggerFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appData;
    ApplicationLogger *m_logger = nullptr;

    QString reportsPath() const { return m_appData.filePath(QStringLiteral("crash_reports")); }

    // The capture lasts until the end of this function and takes in the lines that setConfig()
    // itself logs.
    void apply(const ApplicationLoggerConfig &config)
    {
        ConsoleCapture capture;
        m_logger->setConfig(config);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        // Comes before the first instance() call, so that whatever the logger does on creation
        // already finds the temporary folder.
        application_logger_impl::ApplicationDataDirectory::setPath(m_appData.path());
        ConsoleCapture capture;
        m_logger = ApplicationLogger::instance();
    }

    // QTest calls this after each row. A log file left open would keep taking lines, because a new
    // folder is chosen only when a file is opened, and the old row's folder is gone by then.
    void cleanup()
    {
        application_logger_impl::closeLogFile();
        // Without this the next row would count more than its one report.
        m_logger->deleteCrashReports();
    }

    // A crash text becomes a report file whatever the configuration lets
    // through; the report's own notice is an ordinary debug line.
    void crashMessageWritesReport_data()
    {
        QTest::addColumn<int>("maxSeverity");
        QTest::addColumn<QList<QByteArray>>("stdoutLines");
        QTest::addColumn<QList<QByteArray>>("stderrLines");
        QTest::newRow("everything output") << int(LogSeverity::Debug)
                                           << QList<QByteArray>{"DEBUG CrashReportUtil::handle:"}
                                           << QList<QByteArray>{"CRITICAL Foo::bar:6 - Thread: Main Thread"};
        // With severity and filter both closed, neither the crash line nor the notice comes out,
        // yet the report must exist.
        QTest::newRow("only warnings and worse") << int(LogSeverity::Warning) << QList<QByteArray>{}
                                                 << QList<QByteArray>{};
    }

    void crashMessageWritesReport()
    {
        QFETCH(int, maxSeverity);
        QFETCH(QList<QByteArray>, stdoutLines);
        QFETCH(QList<QByteArray>, stderrLines);
        QTemporaryDir logs;
        const bool fileOutput = maxSeverity == LogSeverity::Debug;
        // The critical severity of the crash line itself is filtered by name.
        const QString filter = fileOutput ? QStringLiteral("*") : QStringLiteral("Nothing*");
        // The size 0 is clamped to the minimum of 1 MiB, far more than these few lines, so the log
        // file does not roll over.
        apply(ApplicationLoggerConfig(true, fileOutput, LogSeverity(maxSeverity), 0, 10, true, filter, logs.path()));
        // Created after apply(), so the lines reporting the configuration are not counted.
        QSignalSpy spy(m_logger, &ApplicationLogger::logEvent);

        ConsoleCapture capture;
        // File, line and function are given by hand to make the output predictable: "Foo::bar:6".
        // The message is sent when the temporary stream is destroyed at the end of the statement.
        QMessageLogger("Foo.cpp", 6, "void Foo::bar()", crashCategory().categoryName()).critical().noquote()
            << "Thread: Main Thread";
        capture.stop();

        const QList<QFileInfo> reports = m_logger->crashReportFileNames();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().absolutePath(), QDir(reportsPath()).absolutePath());
        // The blank line ends the header; the crash text follows as it is, with no line end added.
        QVERIFY(contentOf(reports.first().absoluteFilePath()).endsWith("\r\n\r\nThread: Main Thread"));

        const QList<QByteArray> out = linesWithoutTime(capture.out());
        const QList<QByteArray> err = linesWithoutTime(capture.err());
        QCOMPARE(out.size(), stdoutLines.size());
        QCOMPARE(err, stderrLines);
        // One signal for each line put out: 2 in the first row, 0 in the second.
        QCOMPARE(spy.count(), out.size() + err.size());
        if (out.isEmpty())
            return;
        // Only the start is compared, because the notice carries its own source line number, which
        // moves with edits.
        QVERIFY2(out.first().startsWith(stdoutLines.first()), out.first().constData());
        QVERIFY2(out.first().endsWith(" - Wrote new Crash Report by path:  \"" + reports.first().absoluteFilePath().toUtf8()
                                      + '"'),
                 out.first().constData());
        // The file receives the same lines in the same order, after the
        // configuration's own report.
        const QList<QFileInfo> logFiles = m_logger->logFileNames();
        QCOMPARE(logFiles.size(), 1);
        QCOMPARE(logFiles.first().absolutePath(), m_logger->logsDirectory().absolutePath());
        const QList<QByteArray> written = linesWithoutTime(contentOf(logFiles.first().absoluteFilePath()));
        QVERIFY(written.size() > 2);
        // The notice comes before the crash line, as the report is written before the critical
        // message is put out. More than two lines are expected above because the configuration
        // report precedes them.
        QCOMPARE(written.mid(written.size() - 2), out + err);
    }

    void crashReportsThroughTheLogger()
    {
        QCOMPARE(m_logger->crashReportsDirectory().absolutePath(), QDir(reportsPath()).absolutePath());
        const QString name = m_logger->newCrashReportFileName();
        QVERIFY2(name.startsWith(QLatin1String("crash-")) && name.endsWith(QLatin1String(".log")), qPrintable(name));
        {
            // The inner scope closes the file before the folder is listed.
            QFile report(reportsPath() + '/' + name);
            QVERIFY(report.open(QIODevice::WriteOnly));
        }
        // Has the right extension but not the name shape, so it must be neither listed nor
        // deleted.
        QFile foreign(reportsPath() + "/notes.log");
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        QCOMPARE(m_logger->crashReportFileNames().size(), 1);
        m_logger->deleteCrashReports();
        QVERIFY(m_logger->crashReportFileNames().isEmpty());
        QVERIFY(foreign.exists());
        // Removed by hand, since the deletion in cleanup() passes over it.
        foreign.remove();
    }

    // File output off: the default logs folder is neither reported nor used.
    void logsDirectoryFollowsTheConfiguration()
    {
        // A configured folder is reported even while file output is off.
        QTemporaryDir logs;
        apply(ApplicationLoggerConfig(false, false, LogSeverity::Debug, 0, 10, false, QString(), logs.path()));
        QCOMPARE(m_logger->logsDirectory().absolutePath(), QDir(logs.path()).absolutePath());
        // An empty path falls back to "logs" below the application data folder, and the line
        // logged next must not create a file there.
        apply(ApplicationLoggerConfig(false, false, LogSeverity::Debug, 0, 10, false, QString(), QString()));
        QCOMPARE(m_logger->logsDirectory().absolutePath(), QDir(m_appData.filePath("logs")).absolutePath());
        qInfo() << "not written";
        QVERIFY(m_logger->logFileNames().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ApplicationLoggerFilesTest)
#include "ApplicationLoggerFilesTest.moc"
