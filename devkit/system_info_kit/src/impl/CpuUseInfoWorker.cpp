#include "CpuUseInfoWorker.h"

#include <QMetaMethod>

namespace system_info_kit_impl {

CpuUseInfoWorker::CpuUseInfoWorker() = default;

CpuUseInfoWorker::~CpuUseInfoWorker()
{
    // Also when it is finishing: isRunning() is false then, but the thread
    // still runs and must end before it is destroyed.
    stop();
}

CpuUseInfo CpuUseInfoWorker::fetch()
{
    return m_measurement.measure(m_proc, ProcFileSystem::mainThreadId());
}

bool CpuUseInfoWorker::hasReceivers() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&CpuUseInfoWorker::cpuUseInfoChanged));
}

void CpuUseInfoWorker::measureAndNotify()
{
    emit cpuUseInfoChanged(fetch());
}

CpuUseInfoWorker *cpuUseInfoWorker()
{
    static CpuUseInfoWorker worker;
    return &worker;
}

} // namespace system_info_kit_impl
