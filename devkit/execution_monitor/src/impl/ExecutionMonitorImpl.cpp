/*
 * Turns a fault into a crash text and ends the process. onUnhandledException walks the stack, adds
 * the thread name, and passes the text to the stored handler, or to the log if none is set. Every
 * path through it ends in terminateProcess.
 */
#include "ExecutionMonitorImpl.h"

#include "StackWalkerImplLinux.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <unistd.h>

namespace execution_monitor_impl {

ExecutionMonitorImpl::~ExecutionMonitorImpl() = default;

ExecutionMonitorImpl::CrashHandler &ExecutionMonitorImpl::crashHandler()
{
    static CrashHandler handler;
    return handler;
}

void ExecutionMonitorImpl::onUnhandledException(const QString &description, void *machineContext)
{
    // An exception from the walk, the text building or the handler is dropped here, so that the
    // process still ends below with the fatal status.
    try {
        QString callStack;
        {
            StackWalkerImplLinux walker(machineContext);
            callStack = walker.callStackText(0, kMaxCallStackFrames);
        }
        const QString text = crashText(description, currentThreadName(), callStack);
        const CrashHandler &handler = crashHandler();
        if (handler)
            handler(text);
        else
            qCritical() << text;
    } catch (...) {
    }
    terminateProcess();
}

QString ExecutionMonitorImpl::crashText(const QString &description, const QString &threadName, const QString &callStack)
{
    return QLatin1String("Unable to continue because of a hardware or system error:\n\n") + QLatin1Char('"')
        + description + QLatin1String("\"\n\n") + QLatin1String("Thread: ") + threadName + QLatin1String("\n\n")
        + QLatin1String("Call stack:\n") + callStack + QLatin1String("\n\n")
        + QLatin1String("Sorry, but this error is unrecoverable, application will be closed.");
}

QString ExecutionMonitorImpl::currentThreadName()
{
    QThread *thread = QThread::currentThread();
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object even the main thread falls through to its object name, which
    // may be empty.
    if (app && thread == app->thread())
        return QStringLiteral("Main Thread");
    return thread ? thread->objectName() : QString();
}

void ExecutionMonitorImpl::terminateProcess()
{
    // The status is 0x15, which a parent process sees as 21.
    _exit(kFatalAppExitStatus);
}

} // namespace execution_monitor_impl
