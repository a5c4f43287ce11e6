#pragma once

#include <QString>

#include <functional>

namespace execution_monitor_impl {

// Base of the per-thread crash guard. The static part turns a fault into the
// crash text, hands it to the process-wide crash handler and ends the process.
class ExecutionMonitorImpl
{
public:
    using CrashHandler = std::function<void(const QString &)>;

    // What the process reports when a crash ends it. Fatal-application-exit is
    // 0x40000015; a POSIX exit status keeps only its low byte.
    static constexpr int kFatalAppExitStatus = 0x40000015 & 0xFF;
    static constexpr int kMaxCallStackFrames = 150;

    virtual ~ExecutionMonitorImpl();

    static CrashHandler &crashHandler();

    // Builds the crash text, delivers it and ends the process. machineContext
    // is the interrupted thread's ucontext_t (may be null).
    [[noreturn]] static void onUnhandledException(const QString &description, void *machineContext);

    static QString crashText(const QString &description, const QString &threadName, const QString &callStack);

    // "Main Thread" for the application object's thread, else the QThread's
    // object name.
    static QString currentThreadName();

    // Ends the process at once: no unwinding, no exit handlers, no stdio flush.
    [[noreturn]] static void terminateProcess();
};

} // namespace execution_monitor_impl
