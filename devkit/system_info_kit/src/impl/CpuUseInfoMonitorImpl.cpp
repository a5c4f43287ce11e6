#include "CpuUseInfoMonitorImpl.h"

#include "CpuUseInfoWorker.h"

namespace system_info_kit_impl {

CpuUseInfoMonitorImpl::CpuUseInfoMonitorImpl(QObject *parent)
    : CpuUseInfoMonitor(parent)
{
    qRegisterMetaType<CpuUseInfo>("CpuUseInfo");
    CpuUseInfoWorker *worker = cpuUseInfoWorker();
    // Emitted in the worker thread, so the value arrives queued in ours.
    connect(worker, &CpuUseInfoWorker::cpuUseInfoChanged, this, &CpuUseInfoMonitorImpl::onCpuUseInfoChanged);
    updateWorkerStateWhenDestroyed(this, worker);
    updateWorkerState(worker);
}

void CpuUseInfoMonitorImpl::onCpuUseInfoChanged(const CpuUseInfo &cpuUseInfo)
{
    m_cpuUseInfo = cpuUseInfo;
    emit changed();
}

} // namespace system_info_kit_impl
