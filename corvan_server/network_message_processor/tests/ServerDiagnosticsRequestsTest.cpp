#include "ProcessorTestRequests.h"

#include "ApplicationLogger.h"
#include "GreenTimer.h"

#include "client_server_protocol/ClearStorageCacheRequest.h"
#include "client_server_protocol/ClearStorageCacheResponse.h"
#include "client_server_protocol/DeleteServerCrashReportsRequest.h"
#include "client_server_protocol/ServerCrashReportsRequest.h"
#include "client_server_protocol/ServerCrashReportsResponse.h"
#include "client_server_protocol/ServerHealthRequest.h"
#include "client_server_protocol/ServerHealthResponse.h"
#include "client_server_protocol/SimulateServerCrashRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::answerTo;
using processor_test_requests::loggedIn;

namespace {

constexpr qint64 DiagnosticsAdmin = 20;

} // namespace

// The administrator's crash reports, crash simulation and storage cache
// requests, over real connections. The crash reports live in a data folder
// of the test's own.
class ServerDiagnosticsRequestsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataHome;
    std::unique_ptr<ProcessorTestServer> m_server;

    // Reports whose modification times follow their numbers, a minute apart.
    QStringList writeReports(int count)
    {
        const QDir folder = ApplicationLogger::instance()->crashReportsDirectory();
        QStringList paths;
        for (int n = 1; n <= count; ++n) {
            const QString path = folder.filePath(QStringLiteral("crash-01-02-2026-10-00-%1.log").arg(n, 2, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return {};
            file.write(QStringLiteral("Report %1 \u00e4\r\n").arg(n).toUtf8());
            file.setFileTime(QDateTime::currentDateTime().addSecs(60 * (n - count)), QFileDevice::FileModificationTime);
            paths.append(QFileInfo(path).absoluteFilePath());
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        QVERIFY(ApplicationLogger::instance()->crashReportsDirectory().absolutePath().startsWith(m_dataHome.path()));
    }
    void init()
    {
        ApplicationLogger::instance()->deleteCrashReports();
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(DiagnosticsAdmin, UserStatus::Active, true);
    }
    void cleanup()
    {
        m_server.reset();
        GreenTimer::setThreadClock({});
    }

    // Two requests within a second share the probe's sample while the
    // server's own uptime goes on; the counts are of every connection and
    // every session, a detached one too.
    void serverHealth()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.6.5.26032613"));
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        ProcessorTestClient unnamed = m_server->connectClient();
        QVERIFY(unnamed);
        m_server->sessions()->createUserSession(DiagnosticsAdmin, UserSession::generateUserSessionId(),
                                                ClientType::Android, QString(), QString(), QByteArray(), true);
        const auto first = answerTo<ServerHealthResponse>(admin, ServerHealthRequest(66));
        QTest::qWait(20);
        const auto second = answerTo<ServerHealthResponse>(admin, ServerHealthRequest(67));
        QVERIFY(first && second);
        QCOMPARE(second->requestId(), 67);
        QCOMPARE(second->corvanServerVersion(), QStringLiteral("2.6.5.26032613"));
        QCOMPARE(second->corvanServerMinProtocolVersion(), 21);
        QCOMPARE(second->corvanServerMaxProtocolVersion(), 21);
        QCOMPARE(second->numberOfTcpConnections(), 2);
        QCOMPARE(second->numberOfUserSessions(), 2);
        QVERIFY(second->corvanServerUptimeInMillis() >= first->corvanServerUptimeInMillis() + 20);
        const CorvanServerHealth &health = second->corvanServerHealth();
        // A sample lives for a second; under load the two may be further apart.
        if (second->corvanServerUptimeInMillis() - first->corvanServerUptimeInMillis() < 900)
            QCOMPARE(health.samplingTimestampInMillis(), first->corvanServerHealth().samplingTimestampInMillis());
        QVERIFY(health.totalRamInBytes() > 0);
        QCOMPARE(health.tcpDataInputInBytesPerSecond(), 0);
        QCOMPARE(health.tcpDataOutputInBytesPerSecond(), 0);
        QCOMPARE(health.udpDataInputInBytesPerSecond(), 0);
        QCOMPARE(health.udpDataOutputInBytesPerSecond(), 0);
    }

    // The system time set back or forward while the server runs moves
    // neither uptime, the server's nor the sample's, and the sample is
    // taken anew a second later, stamped with the new system time.
    void healthAcrossASetSystemTime_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("back an hour") << qint64(-3600000);
        QTest::newRow("forward an hour") << qint64(3600000);
    }
    void healthAcrossASetSystemTime()
    {
        QFETCH(qint64, step);
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        const auto first = answerTo<ServerHealthResponse>(admin, ServerHealthRequest(66));
        QVERIFY(first);
        // The steady clock a second on, as if the request came a second later.
        GreenTimer::setThreadClock([step] { return QDateTime::currentMSecsSinceEpoch() + 1001 + step; },
                                   [] { return QDateTime::currentMSecsSinceEpoch() + 1001; });
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto second = answerTo<ServerHealthResponse>(admin, ServerHealthRequest(67));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(second);
        const qint64 passed = after - start + 1001;
        const CorvanServerHealth &firstSample = first->corvanServerHealth();
        const CorvanServerHealth &secondSample = second->corvanServerHealth();
        for (const qint64 uptimeGain : {second->corvanServerUptimeInMillis() - first->corvanServerUptimeInMillis(),
                                        secondSample.serverUptimeInMillis() - firstSample.serverUptimeInMillis()}) {
            QVERIFY2(uptimeGain >= 1001 && uptimeGain <= passed, QByteArray::number(uptimeGain).constData());
        }
        const qint64 stamp = secondSample.samplingTimestampInMillis();
        QVERIFY(stamp >= before + 1001 + step && stamp <= after + 1001 + step);
    }

    void crashReports_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("listed");

        QTest::newRow("three of five") << 5 << 3 << QList<int>{5, 4, 3};
        QTest::newRow("all of two") << 2 << 10 << QList<int>{2, 1};
        QTest::newRow("limit 0") << 3 << 0 << QList<int>();
        QTest::newRow("negative limit") << 3 << -1 << QList<int>();
        QTest::newRow("none written") << 0 << 5 << QList<int>();
    }

    // The newest reports first, each its path and its whole text.
    void crashReports()
    {
        QFETCH(int, written);
        QFETCH(int, limit);
        QFETCH(QList<int>, listed);

        const QStringList paths = writeReports(written);
        QCOMPARE(paths.size(), written);
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<ServerCrashReportsResponse>(admin, ServerCrashReportsRequest(60, limit));
        QVERIFY(answer);
        QStringList expected;
        for (int n : listed)
            expected.append(QStringLiteral("File: %1\r\n\r\nReport %2 \u00e4\r\n").arg(paths.at(n - 1)).arg(n));
        QCOMPARE(answer->crashReports(), expected);
    }

    void deleteCrashReports()
    {
        writeReports(3);
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        const auto deleted = answerTo<DeleteServerCrashReportsResponse>(admin, DeleteServerCrashReportsRequest(61));
        QVERIFY(deleted);
        QCOMPARE(deleted->error().errorCode(), ResponseErrorCode::NoError);
        const auto answer = answerTo<ServerCrashReportsResponse>(admin, ServerCrashReportsRequest(62, 10));
        QVERIFY(answer);
        QCOMPARE(answer->crashReports(), QStringList());
    }

    // A crash type that names no thread simulates nothing: the answer
    // comes, the server goes on and writes no report. Types 0 and 1 end the
    // program; its own tests show them.
    void simulateCrashOfNoThread()
    {
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        for (qint8 type : {2, -1, 100}) {
            const auto answer = answerTo<SimulateServerCrashResponse>(admin, SimulateServerCrashRequest(63, type));
            QVERIFY(answer);
            QCOMPARE(answer->requestId(), 63);
            QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        }
        QVERIFY(answerTo<ServerCrashReportsResponse>(admin, ServerCrashReportsRequest(64, 10))->crashReports().isEmpty());
    }

    // Both figures are the process's memory, measured around the drop; the
    // data is still there after it, read from the database.
    void clearStorageCache()
    {
        ProcessorTestClient admin = loggedIn(*m_server, DiagnosticsAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<ClearStorageCacheResponse>(admin, ClearStorageCacheRequest(65));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 65);
        QVERIFY(answer->ramUseInBytesBefore() > 1024 * 1024);
        QVERIFY(answer->ramUseInBytesAfter() > 1024 * 1024);
        QCOMPARE(m_server->data.engine->userEngine()->findUserByUserId(DiagnosticsAdmin).userName(),
                 QStringLiteral("user20"));
    }
};

QTEST_GUILESS_MAIN(ServerDiagnosticsRequestsTest)
#include "ServerDiagnosticsRequestsTest.moc"
