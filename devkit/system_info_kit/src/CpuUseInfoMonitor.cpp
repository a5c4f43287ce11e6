/*
 * Creates the implementation behind the abstract monitor; without a parent, the caller must delete
 * it.
 */
#include "CpuUseInfoMonitor.h"

#include "CpuUseInfoMonitorImpl.h"

CpuUseInfoMonitor::CpuUseInfoMonitor(QObject *parent)
    : QObject(parent)
{
}

CpuUseInfoMonitor *CpuUseInfoMonitor::create(QObject *parent)
{
    return new system_info_kit_impl::CpuUseInfoMonitorImpl(parent);
}
