/*
 * Checks that EventLoopFreezeLogger reports a blocked event loop with its duration and thread
 * name, and stays silent for a loop that runs freely. Each test captures the log while a
 * short-lived loop runs with a logger in the same thread, either the main thread or a worker, and
 * then examines the messages.
 */
#include "EventLoopFreezeLogger.h"
#include "MessageCapture.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

constexpr int BlockMs = 600;

// Runs an event loop with a freeze logger in the calling thread, optionally
// blocking it once with a sleep.
void runLoop(bool blocked)
{
    EventLoopFreezeLogger logger;
    QEventLoop loop;
    // The sleep lasts from about 150 to 750 ms. Quitting at 1000 ms leaves the loop time to run
    // again afterwards, so that the logger can notice the gap.
    if (blocked)
        QTimer::singleShot(150, &loop, [] { QThread::msleep(BlockMs); });
    QTimer::singleShot(blocked ? 1000 : 500, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class EventLoopFreezeLoggerTest : public QObject
{
    Q_OBJECT

private slots:
    // The name appears in the reports, and the main thread row expects exactly this one.
    void initTestCase() { QThread::currentThread()->setObjectName(QStringLiteral("MainThread")); }

    void blockedLoopIsReported_data()
    {
        QTest::addColumn<bool>("inWorker");
        QTest::addColumn<QString>("threadName");
        QTest::newRow("main thread") << false << "MainThread";
        QTest::newRow("worker thread") << true << "Worker";
    }

    void blockedLoopIsReported()
    {
        QFETCH(bool, inWorker);
        QFETCH(QString, threadName);
        MessageCapture capture;
        if (inWorker) {
            QThread *worker = QThread::create([] { runLoop(true); });
            // Named before it starts, so that the logger finds the name whenever it asks for it.
            worker->setObjectName(threadName);
            worker->start();
            QVERIFY(worker->wait(30000));
            delete worker;
        } else {
            runLoop(true);
        }

        const QStringList messages = capture.messages();
        QVERIFY(!messages.isEmpty());
        static const QRegularExpression form(QStringLiteral("^Freeze for (\\d+) millis in \"(\\w+)\"$"));
        qint64 longest = 0;
        for (const QString &message : messages) {
            const QRegularExpressionMatch match = form.match(message);
            QVERIFY2(match.hasMatch(), qPrintable(message));
            QCOMPARE(match.captured(2), threadName);
            // A busy machine may cause further, shorter freezes, so only the longest has to match
            // the sleep.
            longest = std::max(longest, match.captured(1).toLongLong());
        }
        // The tick after the sleep comes at least the sleep after the one before it.
        QVERIFY2(longest >= BlockMs - 100, qPrintable(messages.join(QLatin1Char('\n'))));
    }

    void freeLoopIsNotReported()
    {
        MessageCapture capture;
        runLoop(false);
        QCOMPARE(capture.messages(), QStringList());
    }
};

QTEST_GUILESS_MAIN(EventLoopFreezeLoggerTest)
#include "EventLoopFreezeLoggerTest.moc"
