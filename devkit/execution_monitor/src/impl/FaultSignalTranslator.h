#pragma once

#include <csignal>
#include <cstddef>

namespace execution_monitor_impl {

// The process-wide handler of the fault signals. A fault in a thread that has
// a current monitor becomes a crash report and ends the process; any other
// fault, and any fault signal sent by a process rather than raised by the
// processor, takes the course it would have taken without us (the handler
// installed before, or the default action).
class FaultSignalTranslator
{
public:
    // SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP.
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
    // How long the crash path may take before the process is ended anyway.
    static constexpr unsigned kWatchdogSeconds = 10;

    static void installOnce();

private:
    static void install();
    static void handleSignal(int signalNumber, siginfo_t *info, void *context);
    static void passOn(int signalNumber, siginfo_t *info, void *context);
    static void onWatchdog(int signalNumber);
    static void buildLastResortText(const char *description, const char *threadName);
};

} // namespace execution_monitor_impl
