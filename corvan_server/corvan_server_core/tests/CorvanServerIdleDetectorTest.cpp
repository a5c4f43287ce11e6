#include "CorvanServerIdleDetector.h"

#include "LogCapture.h"
#include "ServerFixture.h"
#include "TcpConnectionPool.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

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

// Quits the loop with 7 unless something else ends it first.
int execIdleDetectorLoop(QObject *context)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, context, [] { QCoreApplication::exit(7); });
    guard.start(20000);
    return QCoreApplication::exec();
}

} // namespace

// A server without connections counts from the start and quits the event
// loop with exit code 0 when the idle time has passed.
class CorvanServerIdleDetectorTest : public QObject
{
    Q_OBJECT

private slots:
    void quitsWhenIdle()
    {
        TcpConnectionPool pool(nullptr);
        LogCapture log;
        CorvanServerIdleDetector detector(1, &pool, nullptr);
        QCOMPARE(execIdleDetectorLoop(this), 0);
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("debug Idle timeout is set to 1 seconds."),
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
};

QTEST_GUILESS_MAIN(CorvanServerIdleDetectorTest)
#include "CorvanServerIdleDetectorTest.moc"
