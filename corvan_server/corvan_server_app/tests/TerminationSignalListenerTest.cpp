/*
 * Raises real SIGTERM and SIGINT in the test's own process, before or inside the event loop, and
 * compares the loop's exit code and the captured log.
 */
#include "TerminationSignalListener.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>

// A termination signal quits the running event loop with exit code 0, also
// one that arrives before the loop runs.
class TerminationSignalListenerTest : public QObject
{
    Q_OBJECT

private slots:
    void quits_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("beforeTheLoop");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM before the loop") << int(SIGTERM) << true;
        QTest::newRow("two at once") << int(SIGINT) << true;
    }
    void quits()
    {
        QFETCH(int, signal);
        QFETCH(bool, beforeTheLoop);
        // Must exist before the first raise: without a handler, the default action of either
        // signal ends the test process.
        corvan_server_app_impl::TerminationSignalListener listener(nullptr);
        LogCapture log;
        if (beforeTheLoop) {
            QVERIFY(std::raise(signal) == 0);
            if (QByteArray(QTest::currentDataTag()) == "two at once")
                QVERIFY(std::raise(SIGTERM) == 0);
        } else {
            // The zero timer fires once exec() runs, so this signal arrives inside the loop.
            QTimer::singleShot(0, this, [signal] { std::raise(signal); });
        }
        // A loop that the listener does not end gives 7.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(7); });
        guard.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // One line also for two signals: the second adds no further quit message.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("debug Quitting...")});
    }
};

QTEST_GUILESS_MAIN(TerminationSignalListenerTest)
#include "TerminationSignalListenerTest.moc"
