#include "CorvanServerHealthProbe.h"

#include "CpuUseInfoMonitor.h"
#include "DiskUseInfoMonitor.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "RamInfo.h"

namespace {
constexpr qint64 HealthSamplePeriodInMillis = 1000;
}

CorvanServerHealthProbe::CorvanServerHealthProbe(Engine *engine, const QString &attachmentsDirPath, QObject *parent)
    : QObject(parent)
    // The timers' clock, so that a test clock moves the uptime and the cache.
    , m_startTime(GreenTimer::threadClockNow())
    , m_cpuUseInfoMonitor(CpuUseInfoMonitor::create(this))
    , m_databaseDiskUseInfoMonitor(DiskUseInfoMonitor::create(engine->databaseFilePathName(), this))
    , m_attachmentsDiskUseInfoMonitor(DiskUseInfoMonitor::create(attachmentsDirPath, this))
{
}

const CorvanServerHealth &CorvanServerHealthProbe::serverHealth()
{
    const qint64 now = GreenTimer::threadClockNow();
    if (m_lastSampleTime + HealthSamplePeriodInMillis < now) {
        m_lastSampleTime = now;
        m_cachedHealth = sample(now);
    }
    return m_cachedHealth;
}

CorvanServerHealth CorvanServerHealthProbe::sample(qint64 now) const
{
    const DiskUseInfo &database = m_databaseDiskUseInfoMonitor->diskUseInfo();
    const RamInfo ram = RamInfo::fetch();
    const CpuUseInfo &cpu = m_cpuUseInfoMonitor->cpuUseInfo();
    // The data rates are not measured: always 0.
    return CorvanServerHealth(now - m_startTime, now, database.volumeTotalBytes(), database.usedBytes(),
                              m_attachmentsDiskUseInfoMonitor->diskUseInfo().usedBytes(), ram.totalBytes(),
                              ram.availableBytes(), ram.processWorkingSetBytes(), cpu.systemUsePercent(),
                              cpu.processUsePercent(), cpu.mainThreadUsePercent(), 0, 0, 0, 0);
}
