#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace system_info_kit_impl {

// A background thread that measures once a second at the lowest priority,
// under the crash guard, until it is stopped. It runs exactly while anything
// receives its values (updateWorkerState).
class UsageWorkerThread : public QThread
{
public:
    static constexpr int MeasuringInterval = 1000;
    static constexpr int StopTimeout = 2000;

    explicit UsageWorkerThread(QObject *parent = nullptr);

    // Requests the end and waits for it; a thread that does not end within
    // StopTimeout is reported and waited for.
    void stop();
    // True while a monitor is connected to the value signal.
    virtual bool hasReceivers() const = 0;
    // Whether the worker is deleted once it is stopped for lack of receivers.
    virtual bool deleteWhenIdle() const = 0;

protected:
    void run() final;
    // One measurement and its value signal. Runs in the worker thread; a
    // long measurement should give up when an interruption is requested.
    virtual void measureAndNotify() = 0;

private:
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
};

// Starts the worker when something receives its values and it is not
// running; stops it (and schedules its deletion where it asks for that) when
// nothing does. Runs in the worker object's thread.
void updateWorkerState(UsageWorkerThread *worker);

// Runs updateWorkerState once the monitor is gone, from the worker object's
// event loop: while the monitor's destruction is under way it still counts
// as a receiver.
void updateWorkerStateWhenDestroyed(QObject *monitor, UsageWorkerThread *worker);

} // namespace system_info_kit_impl
