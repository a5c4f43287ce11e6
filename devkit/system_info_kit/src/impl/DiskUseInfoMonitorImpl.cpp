/*
 * Ties a monitor to the worker of its path: it connects first and then has the worker's state
 * updated, and each delivered value is stored before changed() is emitted.
 */
#include "DiskUseInfoMonitorImpl.h"

#include "DiskUseInfoWorker.h"

#include <QDir>

namespace system_info_kit_impl {

DiskUseInfoMonitorImpl::DiskUseInfoMonitorImpl(const QString &path, QObject *parent)
    : DiskUseInfoMonitor(QDir::toNativeSeparators(path), parent)
{
    qRegisterMetaType<DiskUseInfo>("DiskUseInfo");
    // Looks up the converted path, not the argument, so spellings that differ only in separators
    // share a worker.
    DiskUseInfoWorker *worker = diskUseInfoWorkerFor(this->path());
    // Emitted in the worker thread, so the value arrives queued in ours.
    connect(worker, &DiskUseInfoWorker::diskUseInfoChanged, this, &DiskUseInfoMonitorImpl::onDiskUseInfoChanged);
    updateWorkerStateWhenDestroyed(this, worker);
    updateWorkerState(worker);
}

void DiskUseInfoMonitorImpl::onDiskUseInfoChanged(const DiskUseInfo &diskUseInfo)
{
    m_diskUseInfo = diskUseInfo;
    emit changed();
}

} // namespace system_info_kit_impl
