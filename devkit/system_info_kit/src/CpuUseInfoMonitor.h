#pragma once

#include "CpuUseInfo.h"

#include <QObject>

// Receives the processor figures measured every second by the process's
// one background worker, which runs while at least one monitor exists.
// Values arrive in the monitor's own thread and are read there.
class CpuUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static CpuUseInfoMonitor *create(QObject *parent);

    // The latest value; null until the first measurement arrives.
    virtual const CpuUseInfo &cpuUseInfo() const = 0;

signals:
    void changed();

protected:
    explicit CpuUseInfoMonitor(QObject *parent);
};
