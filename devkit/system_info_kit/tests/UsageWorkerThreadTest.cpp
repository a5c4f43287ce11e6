#include "LogCapture.h"
#include "UsageWorkerThread.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>

using system_info_kit_impl::UsageWorkerThread;

namespace {

// A measurement that takes longer than the stop allows, as one starved of
// the processor on a loaded machine does.
class SlowWorker : public UsageWorkerThread
{
public:
    std::atomic<bool> isMeasuring = false;
    std::atomic<bool> hasFinished = false;

    ~SlowWorker() override { stop(); }
    bool hasReceivers() const override { return true; }
    bool deleteWhenIdle() const override { return false; }

protected:
    void measureAndNotify() override
    {
        isMeasuring = true;
        QThread::msleep(StopTimeout + 500);
        hasFinished = true;
    }
};

} // namespace

class UsageWorkerThreadTest : public QObject
{
    Q_OBJECT

private slots:
    // The thread is reported and waited for, never terminated: a terminated
    // thread that held a lock took the process down.
    void slowThreadIsWaitedFor()
    {
        SlowWorker worker;
        worker.start();
        QTRY_VERIFY(worker.isMeasuring);
        LogCapture capture;
        QElapsedTimer elapsed;
        elapsed.start();
        worker.stop();
        QVERIFY(worker.hasFinished);
        QVERIFY(worker.isFinished());
        QVERIFY(elapsed.elapsed() >= UsageWorkerThread::StopTimeout);
        QCOMPARE(capture.lines(), QStringList{"critical Can't normally exit thread. Terminating..."});
    }
};

QTEST_GUILESS_MAIN(UsageWorkerThreadTest)
#include "UsageWorkerThreadTest.moc"
