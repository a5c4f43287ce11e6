#include "UsageWorkerThread.h"

#include "ExecutionMonitor.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

namespace system_info_kit_impl {

namespace {

// QThread's lowest priority changes nothing for the normal Linux scheduler;
// a nice value of 19 for this thread alone does (and lowers its I/O priority
// with it).
void lowerCurrentThreadPriority()
{
    setpriority(PRIO_PROCESS, id_t(gettid()), 19);
}

} // namespace

UsageWorkerThread::UsageWorkerThread(QObject *parent)
    : QThread(parent)
{
}

void UsageWorkerThread::stop()
{
    requestInterruption();
    {
        QMutexLocker lock(&m_sleepMutex);
        m_wake.wakeAll();
    }
    if (wait(StopTimeout))
        return;
    qCritical() << "Can't normally exit thread. Terminating...";
    // Terminating a thread that holds a lock aborts the process; a
    // measurement gives up on the interruption, so the thread ends soon.
    wait();
}

void UsageWorkerThread::run()
{
    lowerCurrentThreadPriority();
    ExecutionMonitor::execute([this] {
        while (!isInterruptionRequested()) {
            measureAndNotify();
            // The pause ends early on stop, so stopping never waits out a
            // whole interval.
            QMutexLocker lock(&m_sleepMutex);
            if (!isInterruptionRequested())
                m_wake.wait(&m_sleepMutex, MeasuringInterval);
        }
    });
}

void updateWorkerState(UsageWorkerThread *worker)
{
    if (worker->hasReceivers()) {
        if (!worker->isRunning())
            worker->start(QThread::LowestPriority);
        return;
    }
    if (!worker->isRunning())
        return;
    worker->stop();
    if (worker->deleteWhenIdle()) {
        // Without its name a new monitor of the same path cannot pick up the
        // worker in the moment before the deferred deletion takes it away.
        worker->setObjectName(QString());
        worker->deleteLater();
    }
}

void updateWorkerStateWhenDestroyed(QObject *monitor, UsageWorkerThread *worker)
{
    QObject::connect(monitor, &QObject::destroyed, worker,
                     [worker] { QTimer::singleShot(0, worker, [worker] { updateWorkerState(worker); }); });
}

} // namespace system_info_kit_impl
