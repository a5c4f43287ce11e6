#include "ExecutionMonitor.h"

#include "ExecutionMonitorImplLinux.h"

#include <QDebug>
#include <QThread>

#include <cxxabi.h>

#include <exception>

namespace {

void readInvalidAddress()
{
    // Parsed at run time, so the compiler cannot see the null base.
    const quintptr base = QByteArrayLiteral("0").toULongLong();
    const quint64 value = *reinterpret_cast<const volatile quint64 *>(base + 16);
    qDebug() << value;
}

class ExecutionMonitorCrashSimulatorWorkerThread : public QThread
{
protected:
    void run() override
    {
        ExecutionMonitor::execute(&readInvalidAddress);
    }
};

} // namespace

int ExecutionMonitor::execute(const std::function<void()> &function)
{
    execution_monitor_impl::ExecutionMonitorImplLinux::ensureForCurrentThread();
    try {
        function();
    } catch (const std::exception &exception) {
        qCritical() << "std::exception: " << exception.what();
        return 1;
    } catch (...) {
        // Thread exit and cancellation unwind as a foreign exception without a
        // C++ type; swallowing it would abort the process.
        if (!abi::__cxa_current_exception_type())
            throw;
        qCritical() << "Unexpected exception";
        return 1;
    }
    return 0;
}

void ExecutionMonitor::setCrashHandler(const std::function<void(const QString &)> &handler)
{
    execution_monitor_impl::ExecutionMonitorImpl::crashHandler() = handler;
}

void ExecutionMonitor::simulateCrashInCurrentThread()
{
    readInvalidAddress();
}

void ExecutionMonitor::simulateCrashInWorkerThread()
{
    // Never deleted: the crash ends the process.
    auto *thread = new ExecutionMonitorCrashSimulatorWorkerThread;
    thread->setObjectName(QStringLiteral("ExecutionMonitorCrashSimulatorWorkerThread"));
    thread->start(QThread::InheritPriority);
}
