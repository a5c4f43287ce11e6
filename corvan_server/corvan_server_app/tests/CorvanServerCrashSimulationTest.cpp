/*
 * Drives the real server over its client protocol to check how crash reports are written, listed
 * and deleted. One test makes the program crash on request, restarts it on the same storage and
 * reads the report back through the new process. The other two place reports on disk beforehand
 * and start the program under a launcher that makes chosen system calls on one of them fail. All
 * of them share one temporary directory, which is emptied before each run, and log in as the
 * administrator with the password taken from the program's first start.
 */
#include "CorvanServerProgram.h"

#include "client_server_protocol/DeleteServerCrashReportsRequest.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/ServerCrashReportsRequest.h"
#include "client_server_protocol/ServerCrashReportsResponse.h"
#include "client_server_protocol/SimulateServerCrashRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Connects, shakes hands and logs in, stopping with false at the first step that fails or gets no
// answer. The two exchanges use the request ids 1 and 2, so callers number their own requests from
// 3.
bool logInCrashSimulationAdmin(TlsTestClient &client, quint16 port, const QString &password)
{
    using namespace client_server_protocol;
    if (!client.connectTo(port))
        return false;
    const auto handshake = exchangeWithProgram<HandshakeResponse>(
        client, HandshakeRequest(1, 21, HostPort(), {NetworkMessageType::LoginRequest}));
    if (!handshake || handshake->error().errorCode() != ResponseErrorCode::NoError)
        return false;
    const auto login = exchangeWithProgram<LoginResponse>(
        client, LoginRequest(2, QStringLiteral("admin"), password, ClientType::LinuxDesktop, QString(), false));
    return login && login->status() == LoginResponseStatus::Success;
}

} // namespace

// The administrator's simulated crash on the real program: a fault in the
// main thread or in a worker thread ends it with a crash report naming
// that thread, which the restarted program lists; any other type leaves it
// running.
class CorvanServerCrashSimulationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The storage and the data directory are separate, so the crash reports lie outside the
    // storage. The reports path has to match the one that the program derives from XDG_DATA_HOME,
    // or the tests would look in the wrong place.
    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }
    QString reportsDir() const { return dataHome() + QStringLiteral("/Corvan/Corvan Server/crash_reports"); }

    QProcessEnvironment environment() const
    {
        // Starts from the system environment and replaces only the data home, which keeps the
        // reports out of the real user's data directory.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        return environment;
    }

    // Two reports, the first of which the disk refuses the calls to.
    QString faultyReport() const { return QDir(reportsDir()).filePath(QStringLiteral("crash-01-02-2026-10-00-01.log")); }
    QString soundReport() const { return QDir(reportsDir()).filePath(QStringLiteral("crash-01-02-2026-10-00-02.log")); }
    // The text the server is expected to list for a report: a line with the absolute path, an
    // empty line, then the file's content. It must stay in step with the bytes that
    // startWithAFaultyReport writes.
    static QString reportText(const QString &path)
    {
        return QStringLiteral("File: ") + QFileInfo(path).absoluteFilePath() + QStringLiteral("\r\n\r\nReport\r\n");
    }

    // The program on the two reports, the calls on the faulty one failing
    // with EIO, and its administrator logged in.
    void startWithAFaultyReport(const QString &calls, std::unique_ptr<CorvanServerProgram> *server, TlsTestClient *client)
    {
        // Checked before anything is created. QSKIP and a failed QVERIFY return from this helper
        // only, not from the test that called it, so callers must look at both the failure state
        // and the server pointer before they go on.
        const QStringList launcher = CorvanServerProgram::failingCallsLauncher(faultyReport(), calls);
        if (launcher.isEmpty())
            QSKIP("strace is needed to fail the calls on a report");
        QVERIFY(QDir().mkpath(reportsDir()));
        for (const QString &path : {faultyReport(), soundReport()}) {
            QFile report(path);
            // "Report" and the line end make 8 bytes. Each file is closed at the end of its loop
            // pass, so both are complete on disk before the program starts.
            QVERIFY(report.open(QIODevice::WriteOnly) && report.write("Report\r\n") == 8);
        }
        *server = std::make_unique<CorvanServerProgram>(
            storageDir(), QStringList(), CorvanServerProgram::tracedEnvironment(environment()), launcher);
        const QString password = (*server)->waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable((*server)->output()));
        QVERIFY2(logInCrashSimulationAdmin(*client, (*server)->port(), password), qPrintable((*server)->output()));
    }

private slots:
    void init()
    {
        // Runs before every data row as well, so each one begins with a new storage, whose first
        // start gives the administrator password. Removing a directory that does not exist counts
        // as success, which the first run relies on.
        QVERIFY(QDir(storageDir()).removeRecursively());
        QVERIFY(QDir(dataHome()).removeRecursively());
    }

    // Types 0 and 1 each name the thread expected in the report. Type 2 stands for a value that
    // selects neither thread.
    void simulateCrash_data()
    {
        QTest::addColumn<qint8>("crashThreadType");
        QTest::addColumn<QString>("thread");  // empty: the program goes on

        QTest::newRow("main thread") << qint8(0) << "Main Thread";
        QTest::newRow("worker thread") << qint8(1) << "ExecutionMonitorCrashSimulatorWorkerThread";
        QTest::newRow("no thread") << qint8(2) << "";
    }

    void simulateCrash()
    {
        QFETCH(qint8, crashThreadType);
        QFETCH(QString, thread);
        using namespace client_server_protocol;

        // Kept outside the block because the restarted program works on the same storage, where
        // the first start's password is still the valid one. The block itself makes sure that the
        // first process is gone before the second opens that storage.
        QString password;
        {
            CorvanServerProgram server(storageDir(), {}, environment());
            password = server.waitForAdminPassword();
            QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
            TlsTestClient client;
            QVERIFY2(logInCrashSimulationAdmin(client, server.port(), password), qPrintable(server.output()));
            // With no thread to crash, the request is answered like any other. The empty report
            // list and the exit status 0 then show that the program neither wrote a report nor was
            // damaged by the request.
            if (thread.isEmpty()) {
                const auto answer =
                    exchangeWithProgram<SimulateServerCrashResponse>(client, SimulateServerCrashRequest(3, crashThreadType));
                QVERIFY(answer);
                QCOMPARE(answer->requestId(), 3);
                QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
                const auto reports = exchangeWithProgram<ServerCrashReportsResponse>(client, ServerCrashReportsRequest(5, 10));
                QVERIFY(reports);
                QCOMPARE(reports->crashReports(), QStringList());
                QCOMPARE(server.stop(SIGTERM), 0);
                return;
            }
            // Sent without waiting for an answer, since the process is expected to end instead of
            // replying.
            client.sendPayload(SimulateServerCrashRequest(3, crashThreadType).toByteArray(false));
            // The crash guard writes the report and ends the program with
            // its own status, not by the signal.
            const int status = server.waitForExit();
            // Zero would mean an orderly exit, so only a positive status counts as a crash.
            QVERIFY2(status > 0, qPrintable(server.output()));
            QVERIFY(client.waitForDisconnected());
        }

        // Exactly one report must exist: a second would mean that one crash was recorded twice.
        const QStringList files = QDir(reportsDir()).entryList({QStringLiteral("crash-*.log")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        CorvanServerProgram server(storageDir(), {}, environment());
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        TlsTestClient client;
        QVERIFY2(logInCrashSimulationAdmin(client, server.port(), password), qPrintable(server.output()));
        const auto reports = exchangeWithProgram<ServerCrashReportsResponse>(client, ServerCrashReportsRequest(6, 10));
        QVERIFY(reports);
        QCOMPARE(reports->crashReports().size(), 1);
        const QString report = reports->crashReports().first();
        // The listing puts the file's absolute path and an empty line before the content, in the
        // same form as reportText builds.
        const QString head = QStringLiteral("File: ") + QDir(reportsDir()).absoluteFilePath(files.first())
                             + QStringLiteral("\r\n\r\n");
        QVERIFY2(report.startsWith(head), qPrintable(report.left(300)));
        // The line end is part of the match, so a longer thread name that merely begins with the
        // expected one does not pass.
        QVERIFY2(report.contains(QStringLiteral("Thread: ") + thread + QLatin1Char('\n')), qPrintable(report.left(400)));
        QVERIFY(report.contains(QStringLiteral("Version: 2.6.5.26032613")));

        const auto deleted = exchangeWithProgram<DeleteServerCrashReportsResponse>(client, DeleteServerCrashReportsRequest(7));
        QVERIFY(deleted);
        QCOMPARE(deleted->error().errorCode(), ResponseErrorCode::NoError);
        // The pattern is wider than the one used above, so a log file with any other prefix would
        // also be noticed.
        QVERIFY(QDir(reportsDir()).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // A report that the disk will not let go is still there and still
    // listed: the deletion is answered as failed, the other reports go.
    void deletionThatFailsIsAnsweredAsFailed()
    {
        using namespace client_server_protocol;
        std::unique_ptr<CorvanServerProgram> server;
        TlsTestClient client;
        // Only the removal calls fail on the faulty report, so it can still be read and listed
        // afterwards.
        startWithAFaultyReport(QStringLiteral("unlink,unlinkat"), &server, &client);
        // A skip leaves the test unfailed but the server pointer null, while a failed check may
        // come after the server was created. Both conditions are therefore needed.
        if (QTest::currentTestFailed() || !server)
            return;

        const auto deleted = exchangeWithProgram<DeleteServerCrashReportsResponse>(client, DeleteServerCrashReportsRequest(3));
        QVERIFY(deleted);
        // One failure is enough for the error answer, yet it must not stop the deletion: the
        // faulty report stays and the sound one, later by name, is gone.
        QCOMPARE(deleted->error().errorCode(), ResponseErrorCode::CommonError);
        QVERIFY(QFile::exists(faultyReport()));
        QVERIFY(!QFile::exists(soundReport()));
        const auto reports = exchangeWithProgram<ServerCrashReportsResponse>(client, ServerCrashReportsRequest(4, 10));
        QVERIFY(reports);
        QCOMPARE(reports->crashReports(), QStringList{reportText(faultyReport())});
    }

    // A report that cannot be read is left out, as one that does not open:
    // listed, it would read as an empty report.
    void reportThatCannotBeReadIsLeftOut()
    {
        using namespace client_server_protocol;
        std::unique_ptr<CorvanServerProgram> server;
        TlsTestClient client;
        // Here the report can be opened and only reading it fails, which is a different path from
        // a file that does not open.
        startWithAFaultyReport(QStringLiteral("read"), &server, &client);
        if (QTest::currentTestFailed() || !server)
            return;

        const auto reports = exchangeWithProgram<ServerCrashReportsResponse>(client, ServerCrashReportsRequest(3, 10));
        QVERIFY(reports);
        // Comparing the whole list rules out both an empty entry for the faulty report and the
        // loss of the sound one.
        QCOMPARE(reports->crashReports(), QStringList{reportText(soundReport())});
    }
};

QTEST_GUILESS_MAIN(CorvanServerCrashSimulationTest)
#include "CorvanServerCrashSimulationTest.moc"
