/*
 * Holds the value last delivered by the path's worker; it is replaced before changed() is emitted,
 * so slots read the new one.
 */
#pragma once

#include "DiskUseInfoMonitor.h"

namespace system_info_kit_impl {

class DiskUseInfoMonitorImpl : public DiskUseInfoMonitor
{
    Q_OBJECT

public:
    DiskUseInfoMonitorImpl(const QString &path, QObject *parent);

    const DiskUseInfo &diskUseInfo() const override { return m_diskUseInfo; }

private:
    void onDiskUseInfoChanged(const DiskUseInfo &diskUseInfo);

    DiskUseInfo m_diskUseInfo;
};

} // namespace system_info_kit_impl
