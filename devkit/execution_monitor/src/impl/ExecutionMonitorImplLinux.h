#pragma once

#include "ExecutionMonitorImpl.h"

namespace execution_monitor_impl {

// The crash guard of one thread: while it is the thread's current monitor, a
// fault in the thread is reported and ends the process. Made on the first
// guarded call in a thread and destroyed when the thread ends.
class ExecutionMonitorImplLinux : public ExecutionMonitorImpl
{
public:
    ExecutionMonitorImplLinux();
    ~ExecutionMonitorImplLinux() override;
    Q_DISABLE_COPY_MOVE(ExecutionMonitorImplLinux)

    // Guards the calling thread (once) and refreshes the thread name kept for
    // the crash text.
    static void ensureForCurrentThread();

private:
    ExecutionMonitorImpl *m_previousMonitor = nullptr;
};

} // namespace execution_monitor_impl
