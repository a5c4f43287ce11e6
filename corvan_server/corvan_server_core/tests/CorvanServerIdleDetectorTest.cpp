#include "CorvanServerIdleDetector.h"

#include "LogCapture.h"
#include "TcpConnectionPool.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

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
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(7); });
        guard.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("debug Idle timeout is set to 1 seconds."),
                                           QStringLiteral("info Quit by idle timeout")}));
    }
};

QTEST_GUILESS_MAIN(CorvanServerIdleDetectorTest)
#include "CorvanServerIdleDetectorTest.moc"
