#pragma once

#include "CpuUseInfo.h"
#include "CpuUseMeasurement.h"
#include "ProcFileSystem.h"
#include "UsageWorkerThread.h"

namespace system_info_kit_impl {

// The process's one processor-use worker; it holds the measurement state.
class CpuUseInfoWorker : public UsageWorkerThread
{
    Q_OBJECT

public:
    CpuUseInfoWorker();
    ~CpuUseInfoWorker() override;

    // One measurement; only the worker thread calls it while it runs.
    CpuUseInfo fetch();

    bool hasReceivers() const override;
    bool deleteWhenIdle() const override { return false; }

signals:
    void cpuUseInfoChanged(const CpuUseInfo &cpuUseInfo);

protected:
    void measureAndNotify() override;

private:
    ProcFileSystem m_proc;
    CpuUseMeasurement m_measurement;
};

// Made on first use, in the calling thread; lives until the process ends.
CpuUseInfoWorker *cpuUseInfoWorker();

} // namespace system_info_kit_impl
