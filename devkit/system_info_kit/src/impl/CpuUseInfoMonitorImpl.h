/*
 * Holds the value last delivered by the shared worker; the reference from cpuUseInfo() shows the
 * next one after each delivery.
 */
#pragma once

#include "CpuUseInfoMonitor.h"

namespace system_info_kit_impl {

class CpuUseInfoMonitorImpl : public CpuUseInfoMonitor
{
    Q_OBJECT

public:
    explicit CpuUseInfoMonitorImpl(QObject *parent);

    const CpuUseInfo &cpuUseInfo() const override { return m_cpuUseInfo; }

private:
    void onCpuUseInfoChanged(const CpuUseInfo &cpuUseInfo);

    CpuUseInfo m_cpuUseInfo;
};

} // namespace system_info_kit_impl
