#include "CpuUseInfoMonitor.h"
#include "CpuUseInfoWorker.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using system_info_kit_impl::CpuUseInfoWorker;
using system_info_kit_impl::cpuUseInfoWorker;

namespace {

constexpr int CpuWaitLimit = 30000;

// Every value of the worker, recorded in the worker thread as it is emitted,
// so a test can pick the value of an interval it knows.
class ValueRecorder
{
public:
    ValueRecorder()
    {
        CpuUseInfoWorker *worker = cpuUseInfoWorker();
        m_connection = QObject::connect(worker, &CpuUseInfoWorker::cpuUseInfoChanged, worker,
                                        [this](const CpuUseInfo &info) {
                                            QMutexLocker lock(&m_mutex);
                                            m_values.append(info);
                                            m_count.fetch_add(1);
                                        }, Qt::DirectConnection);
    }
    ~ValueRecorder() { QObject::disconnect(m_connection); }

    int count() const { return m_count.load(); }
    CpuUseInfo at(int index) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.at(index);
    }
    // Spins (or lets the caller's work run) until `more` further values came.
    bool waitFor(int more, const std::function<void()> &work = {}) const
    {
        const int target = count() + more;
        QDeadlineTimer limit(CpuWaitLimit);
        while (count() < target) {
            if (limit.hasExpired())
                return false;
            if (work)
                work();
            else
                QTest::qWait(10);
        }
        return true;
    }

private:
    QMetaObject::Connection m_connection;
    mutable QMutex m_mutex;
    QList<CpuUseInfo> m_values;
    std::atomic<int> m_count{0};
};

void spinBriefly()
{
    volatile quint64 sink = 0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + quint64(i);
}

} // namespace

class CpuUseInfoMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(!cpuUseInfoWorker()->isRunning(), CpuWaitLimit); }

    void monitorReceivesValuesInItsThread()
    {
        std::unique_ptr<CpuUseInfoMonitor> monitor(CpuUseInfoMonitor::create(nullptr));
        QVERIFY(monitor->cpuUseInfo().isNull());
        QVERIFY(cpuUseInfoWorker()->isRunning());
        QSignalSpy changed(monitor.get(), &CpuUseInfoMonitor::changed);
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 2, CpuWaitLimit);
        const CpuUseInfo &info = monitor->cpuUseInfo();
        QVERIFY(!info.isNull());
        for (const double percent : {info.systemUsePercent(), info.processUsePercent(), info.mainThreadUsePercent()})
            QVERIFY2(percent >= 0 && percent <= 100, qPrintable(QString::number(percent)));
    }

    void workerRunsWhileAnyMonitorLives()
    {
        CpuUseInfoWorker *worker = cpuUseInfoWorker();
        QPointer<CpuUseInfoMonitor> first = CpuUseInfoMonitor::create(nullptr);
        std::unique_ptr<CpuUseInfoMonitor> second(CpuUseInfoMonitor::create(nullptr));
        QSignalSpy firstChanged(first.data(), &CpuUseInfoMonitor::changed);
        QSignalSpy secondChanged(second.get(), &CpuUseInfoMonitor::changed);
        QTRY_VERIFY_WITH_TIMEOUT(firstChanged.count() >= 1 && secondChanged.count() >= 1, CpuWaitLimit);

        delete first;
        // The update runs on the next pass of the event loop; the second
        // monitor still receives, so the worker keeps running.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(worker->isRunning());
        const int before = secondChanged.count();
        QTRY_VERIFY_WITH_TIMEOUT(secondChanged.count() > before, CpuWaitLimit);

        second.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!worker->isRunning(), CpuWaitLimit);

        // A new monitor starts the same worker again.
        std::unique_ptr<CpuUseInfoMonitor> third(CpuUseInfoMonitor::create(nullptr));
        QCOMPARE(cpuUseInfoWorker(), worker);
        QVERIFY(worker->isRunning());
        QSignalSpy thirdChanged(third.get(), &CpuUseInfoMonitor::changed);
        QTRY_VERIFY_WITH_TIMEOUT(thirdChanged.count() >= 1, CpuWaitLimit);
    }

    // The value whose whole interval lies inside the busy phase: the phase
    // starts after value n and lasts until value n + 2 was emitted.
    void busyThreadRaisesProcessShare()
    {
        std::unique_ptr<CpuUseInfoMonitor> monitor(CpuUseInfoMonitor::create(nullptr));
        const ValueRecorder recorder;
        QVERIFY(recorder.waitFor(3));
        const CpuUseInfo idle = recorder.at(recorder.count() - 1);

        const int start = recorder.count();
        std::atomic<bool> done{false};
        std::thread busy([&] {
            while (!done.load())
                spinBriefly();
        });
        const bool waited = recorder.waitFor(2);
        done = true;
        busy.join();
        QVERIFY(waited);

        const CpuUseInfo loaded = recorder.at(start + 1);
        QVERIFY2(loaded.processUsePercent() > idle.processUsePercent(),
                 qPrintable(QStringLiteral("idle %1, busy %2")
                                .arg(idle.processUsePercent())
                                .arg(loaded.processUsePercent())));
        QVERIFY2(loaded.mainThreadUsePercent() < 50, qPrintable(QString::number(loaded.mainThreadUsePercent())));
        // The system and process counters are read a moment apart and ticked
        // by different accounting, so "the system is at least this process"
        // holds only up to a small sampling error.
        QVERIFY2(loaded.systemUsePercent() + 2.0 >= loaded.processUsePercent(),
                 qPrintable(QStringLiteral("system %1, process %2")
                                .arg(loaded.systemUsePercent())
                                .arg(loaded.processUsePercent())));
    }

    void busyMainThreadRaisesItsShare()
    {
        std::unique_ptr<CpuUseInfoMonitor> monitor(CpuUseInfoMonitor::create(nullptr));
        const ValueRecorder recorder;
        QVERIFY(recorder.waitFor(1));
        const int start = recorder.count();
        // No event loop here: the main thread does nothing but spin.
        QVERIFY(recorder.waitFor(2, &spinBriefly));
        const CpuUseInfo loaded = recorder.at(start + 1);
        QVERIFY2(loaded.mainThreadUsePercent() > 50, qPrintable(QString::number(loaded.mainThreadUsePercent())));
        QVERIFY(loaded.processUsePercent() > 0);
    }
};

QTEST_GUILESS_MAIN(CpuUseInfoMonitorTest)
#include "CpuUseInfoMonitorTest.moc"
