#pragma once

#include "CorvanServerHealth.h"

#include <QObject>
#include <QString>

class CpuUseInfoMonitor;
class DiskUseInfoMonitor;
class Engine;

// The figures of the administrators' health queries: uptime, disk, memory
// and processor use. Samples at most once a second and answers from its
// cache in between; a sample only reads what the monitors measured last,
// so it never waits. Main thread only.
class CorvanServerHealthProbe : public QObject
{
public:
    CorvanServerHealthProbe(Engine *engine, const QString &attachmentsDirPath, QObject *parent);

    // Sampled anew when the cached sample is more than a second old.
    const CorvanServerHealth &serverHealth();

private:
    CorvanServerHealth sample(qint64 steadyNow) const;

    CorvanServerHealth m_cachedHealth;
    qint64 m_steadyStartTime;
    qint64 m_lastSampleSteadyTime = 0;
    CpuUseInfoMonitor *m_cpuUseInfoMonitor;
    DiskUseInfoMonitor *m_databaseDiskUseInfoMonitor;
    DiskUseInfoMonitor *m_attachmentsDiskUseInfoMonitor;
};
