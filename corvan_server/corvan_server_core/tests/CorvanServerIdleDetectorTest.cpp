#include "CorvanServerIdleDetector.h"

#include "GreenTimer.h"
#include "LogCapture.h"
#include "ServerFixture.h"
#include "TcpConnectionPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSslSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <limits>

namespace {

// What the detector logged, without the server's own lines.
QStringList idleDetectorLines(const LogCapture &log)
{
    QStringList lines;
    for (const QString &line : log.lines()) {
        if (line.contains(QLatin1String("Idle timeout")) || line.contains(QLatin1String("Quit by idle timeout")))
            lines.append(line);
    }
    return lines;
}

// Quits the loop with 7 after the guard time unless something else ends it
// first.
int execIdleDetectorLoop(QObject *context, int guardInMillis = 20000)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, context, [] { QCoreApplication::exit(7); });
    guard.start(guardInMillis);
    return QCoreApplication::exec();
}

} // namespace

// A server without connections counts from the start and quits the event
// loop with exit code 0 when the idle time has passed.
class CorvanServerIdleDetectorTest : public QObject
{
    Q_OBJECT

private slots:
    // Time-outs whose milliseconds pass 32 bits count as well.
    void quitsWhenIdle_data()
    {
        QTest::addColumn<int>("idleTimeoutInSec");
        QTest::newRow("one minute") << 60;
        QTest::newRow("35 days") << 3024000;
        QTest::newRow("largest") << std::numeric_limits<int>::max();
    }
    void quitsWhenIdle()
    {
        QFETCH(int, idleTimeoutInSec);
        qint64 clockOffset = 0;
        GreenTimer::setThreadClock([&clockOffset] { return QDateTime::currentMSecsSinceEpoch() + clockOffset; });
        TcpConnectionPool pool(nullptr);
        LogCapture log;
        CorvanServerIdleDetector detector(idleTimeoutInSec, &pool, nullptr);
        clockOffset = qint64(idleTimeoutInSec) * 1000 - 1000;
        QCOMPARE(execIdleDetectorLoop(this, 200), 7);
        clockOffset += 1000;
        QCOMPARE(execIdleDetectorLoop(this), 0);
        GreenTimer::setThreadClock({});
        QCOMPARE(log.lines(),
                 (QStringList{QStringLiteral("debug Idle timeout is set to %1 seconds.").arg(idleTimeoutInSec),
                              QStringLiteral("info Quit by idle timeout")}));
    }

    // A client connection stops the count however long it stays; when the
    // last one goes the count starts again with the whole idle time.
    void countsOnlyWithoutConnections()
    {
        ServerFixture fixture;
        LogCapture log;
        const QString setTo = QStringLiteral("debug Idle timeout is set to 60 seconds.");
        const QString canceled = QStringLiteral("debug Idle timeout canceled by incoming connection.");
        CorvanServerIdleDetector detector(60, fixture.connections(), nullptr);
        ServerFixture::Client client = fixture.connect();
        QVERIFY(client.connection);
        fixture.advanceClock(120000);
        QTest::qWait(200);
        QCOMPARE(idleDetectorLines(log), (QStringList{setTo, canceled}));

        QVERIFY(ServerFixture::disconnect(client));
        fixture.advanceClock(50000);
        QTest::qWait(200);
        QCOMPARE(idleDetectorLines(log), (QStringList{setTo, canceled, setTo}));

        fixture.advanceClock(11000);
        QCOMPARE(execIdleDetectorLoop(this), 0);
        QCOMPARE(idleDetectorLines(log),
                 (QStringList{setTo, canceled, setTo, QStringLiteral("info Quit by idle timeout")}));
    }

    // A web client is as much a client: its socket stops the count until
    // the web side deletes it, in the thread it moved the socket to.
    void webConnectionsCountToo()
    {
        ServerFixture fixture;
        LogCapture log;
        const QString setTo = QStringLiteral("debug Idle timeout is set to 60 seconds.");
        const QString canceled = QStringLiteral("debug Idle timeout canceled by incoming connection.");
        QPointer<QTcpSocket> taken;
        QObject::connect(fixture.server.get(), &CorvanServer::httpRequest, this,
                         [&taken](QTcpSocket *socket) { taken = socket; });
        CorvanServerIdleDetector detector(60, fixture.connections(), nullptr);
        detector.followWebConnections(fixture.server.get());
        QSslSocket client;
        client.setPeerVerifyMode(QSslSocket::VerifyNone);
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), fixture.server->listenAddress().m_port);
        // The server runs in this thread: no blocking wait.
        QVERIFY(QTest::qWaitFor([&client] { return client.isEncrypted(); }, TlsTestClient::Wait));
        client.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&taken] { return !taken.isNull(); }, TlsTestClient::Wait));
        fixture.advanceClock(120000);
        QTest::qWait(200);
        QCOMPARE(idleDetectorLines(log), (QStringList{setTo, canceled}));

        QThread webThread;
        webThread.start();
        taken->setParent(nullptr);
        taken->moveToThread(&webThread);
        taken->deleteLater();
        QVERIFY(QTest::qWaitFor([&taken] { return taken.isNull(); }, TlsTestClient::Wait));
        webThread.quit();
        webThread.wait();
        QTest::qWait(200);
        QCOMPARE(idleDetectorLines(log), (QStringList{setTo, canceled, setTo}));
        fixture.advanceClock(61000);
        QCOMPARE(execIdleDetectorLoop(this), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerIdleDetectorTest)
#include "CorvanServerIdleDetectorTest.moc"
