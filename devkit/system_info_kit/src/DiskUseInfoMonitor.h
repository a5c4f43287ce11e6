#pragma once

#include "DiskUseInfo.h"

#include <QObject>

// Receives the disk figures of one path, measured every second by a
// background worker per distinct path that runs while at least one monitor
// of that path exists. Values arrive in the monitor's own thread.
class DiskUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static DiskUseInfoMonitor *create(const QString &path, QObject *parent);

    // The path in native separators.
    const QString &path() const { return m_path; }
    // The latest value; null until the first measurement arrives.
    virtual const DiskUseInfo &diskUseInfo() const = 0;

signals:
    void changed();

protected:
    DiskUseInfoMonitor(const QString &path, QObject *parent);

private:
    QString m_path;
};
