/*
 * Keeps the path exactly as the implementation passes it and creates that implementation, owned by
 * the given parent.
 */
#include "DiskUseInfoMonitor.h"

#include "DiskUseInfoMonitorImpl.h"

DiskUseInfoMonitor::DiskUseInfoMonitor(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
}

DiskUseInfoMonitor *DiskUseInfoMonitor::create(const QString &path, QObject *parent)
{
    return new system_info_kit_impl::DiskUseInfoMonitorImpl(path, parent);
}
