/*
 * Ties a crash guard to the lifetime of each thread that asks for one. The constructor makes
 * itself the current monitor in the thread's translator record, and the destructor puts the
 * previous one back. The thread-local slot owns the guard and releases the record after it.
 */
#include "ExecutionMonitorImplLinux.h"

#include "TranslatorState.h"

#include <memory>

namespace execution_monitor_impl {

namespace {
// One slot per thread, so the monitor is gone before the translator record
// it refers to.
struct ThreadSlot
{
    std::unique_ptr<ExecutionMonitorImplLinux> monitor;

    ~ThreadSlot()
    {
        if (!monitor)
            return;
        monitor.reset();
        TranslatorState::releaseForCurrentThread();
    }
};
thread_local ThreadSlot t_slot;
} // namespace

ExecutionMonitorImplLinux::ExecutionMonitorImplLinux()
{
    TranslatorState &state = TranslatorState::forCurrentThread();
    m_previousMonitor = state.m_currentMonitor;
    state.m_currentMonitor = this;
}

ExecutionMonitorImplLinux::~ExecutionMonitorImplLinux()
{
    if (TranslatorState *state = TranslatorState::current())
        state->m_currentMonitor = m_previousMonitor;
}

void ExecutionMonitorImplLinux::ensureForCurrentThread()
{
    if (!t_slot.monitor)
        t_slot.monitor = std::make_unique<ExecutionMonitorImplLinux>();
    // Done on every call, not just the first, so a thread renamed since then is reported under its
    // new name.
    const QByteArray name = currentThreadName().toUtf8();
    TranslatorState::current()->setThreadName(name.constData(), std::size_t(name.size()));
}

} // namespace execution_monitor_impl
