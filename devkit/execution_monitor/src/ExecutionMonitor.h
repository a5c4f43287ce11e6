#pragma once

#include <QString>

#include <functional>

// The crash guard of thread bodies. execute runs a function under the calling
// thread's guard: an exception escaping it is logged and returned as 1; a
// hardware fault (bad memory access, division by zero, stack overflow, …) in
// a guarded thread becomes a crash text for the crash handler, after which
// the process ends at once.
class ExecutionMonitor
{
public:
    ExecutionMonitor() = delete;

    // 0 when the function returned, 1 when an exception escaped it.
    static int execute(const std::function<void()> &function);

    // Set once by main, before any guarded thread starts. Without a handler
    // the crash text is logged critical.
    static void setCrashHandler(const std::function<void(const QString &)> &handler);

    static void simulateCrashInCurrentThread();
    static void simulateCrashInWorkerThread();
};
