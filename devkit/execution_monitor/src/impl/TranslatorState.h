#pragma once

#include <QtGlobal>

#include <csignal>
#include <cstddef>

namespace execution_monitor_impl {

class ExecutionMonitorImpl;

// What the fault-signal handler needs to know about one guarded thread: its
// current monitor, the fault being handled, its own alternate signal stack
// (so a stack overflow can still be reported) and the bounds of its normal
// stack. Created on first use in a thread, released at thread end.
class TranslatorState
{
public:
    static constexpr std::size_t kAlternateStackSize = 512 * 1024;
    static constexpr std::size_t kThreadNameCapacity = 256;

    // Creates the record (and installs the process-wide handlers) on first use.
    static TranslatorState &forCurrentThread();
    // The calling thread's record or null. Async-signal-safe.
    static TranslatorState *current();
    // Puts the thread's previous alternate stack back and frees the record.
    static void releaseForCurrentThread();

    // Whether a fault at faultAddress with the stack pointer at stackPointer
    // ran off the low end of this thread's stack. Async-signal-safe.
    bool isStackOverflow(quintptr faultAddress, quintptr stackPointer) const;

    // Keeps a copy of the thread's name for the last-resort crash text, which
    // must be built without allocating.
    void setThreadName(const char *utf8, std::size_t size);
    const char *threadName() const { return m_threadName; }

    ExecutionMonitorImpl *m_currentMonitor = nullptr;
    const siginfo_t *m_signalInfo = nullptr;

private:
    TranslatorState();
    ~TranslatorState();
    Q_DISABLE_COPY_MOVE(TranslatorState)

    void *m_alternateStackMapping = nullptr;
    std::size_t m_alternateStackMappingSize = 0;
    stack_t m_previousAlternateStack{};
    bool m_ownsAlternateStack = false;
    quintptr m_stackLow = 0;
    quintptr m_stackGuard = 0;
    quintptr m_pageSize = 4096;
    char m_threadName[kThreadNameCapacity] = {};
};

} // namespace execution_monitor_impl
