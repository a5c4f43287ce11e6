/*
 * Combines the readings of a processor monitor and two disk monitors with freshly fetched memory
 * figures into one health record. The query method decides by the steady clock whether to build a
 * new record, and passes its clock reading on, so the record's uptime and the cache's age rest on
 * the same instant.
 */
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
    // The timers' steady clock, which a test clock moves too: a change of
    // the system time neither holds the cache for as long nor moves the uptime.
    , m_steadyStartTime(GreenTimer::threadSteadyClockNow())
    , m_cpuUseInfoMonitor(CpuUseInfoMonitor::create(this))
    , m_databaseDiskUseInfoMonitor(DiskUseInfoMonitor::create(engine->databaseFilePathName(), this))
    , m_attachmentsDiskUseInfoMonitor(DiskUseInfoMonitor::create(attachmentsDirPath, this))
{
}

const CorvanServerHealth &CorvanServerHealthProbe::serverHealth()
{
    const qint64 steadyNow = GreenTimer::threadSteadyClockNow();
    // The null check forces the first sample whatever the clock reads. The comparison is strict: a
    // sample taken at 5000 still answers at 6000 and is replaced at 6001.
    if (m_cachedHealth.isNull() || m_lastSampleSteadyTime + HealthSamplePeriodInMillis < steadyNow) {
        m_lastSampleSteadyTime = steadyNow;
        m_cachedHealth = sample(steadyNow);
    }
    // The reference is to the cached member, which a later call may overwrite; a caller comparing
    // two samples has to copy the first.
    return m_cachedHealth;
}

CorvanServerHealth CorvanServerHealthProbe::sample(qint64 steadyNow) const
{
    const DiskUseInfo &database = m_databaseDiskUseInfoMonitor->diskUseInfo();
    const RamInfo ram = RamInfo::fetch();
    const CpuUseInfo &cpu = m_cpuUseInfoMonitor->cpuUseInfo();
    // The data rates are not measured: always 0.
    return CorvanServerHealth(steadyNow - m_steadyStartTime, GreenTimer::threadClockNow(),
                              database.volumeTotalBytes(), database.usedBytes(),
                              m_attachmentsDiskUseInfoMonitor->diskUseInfo().usedBytes(), ram.totalBytes(),
                              ram.availableBytes(), ram.processWorkingSetBytes(), cpu.systemUsePercent(),
                              cpu.processUsePercent(), cpu.mainThreadUsePercent(), 0, 0, 0, 0);
}
