/*
 * Measures the size of one path and its volume on a worker thread and signals the result, while a
 * lookup by path lets monitors share a worker. Files are sized directly; directories go through a
 * cache that lasts between measurements.
 */
#include "DiskUseInfoWorker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStorageInfo>

namespace system_info_kit_impl {

DiskUseInfoWorker::DiskUseInfoWorker(const QString &path, QObject *parent)
    : UsageWorkerThread(parent)
    , m_path(path)
{
}

DiskUseInfoWorker::~DiskUseInfoWorker()
{
    // Also when it is finishing: isRunning() is false then, but the thread
    // still runs and must end before it is destroyed.
    stop();
}

DiskUseInfo DiskUseInfoWorker::fetch()
{
    DiskUseInfo diskUseInfo;
    measure(&diskUseInfo);
    return diskUseInfo;
}

bool DiskUseInfoWorker::measure(DiskUseInfo *diskUseInfo)
{
    const QFileInfo fileInfo(m_path);
    qint64 usedBytes = 0;
    if (fileInfo.isFile()) {
        // The path is no directory now; dropping the cache means one that appears here later is
        // walked afresh.
        m_directoryUsage.clear();
        usedBytes = fileInfo.size();
    } else if (fileInfo.isDir()) {
        if (!m_directoryUsage.usedBytes(m_path, [this] { return isInterruptionRequested(); }, &usedBytes))
            return false;
    } else {
        m_directoryUsage.clear();
        *diskUseInfo = DiskUseInfo();
        // A missing path still counts as a measurement, so receivers are sent a null value.
        return true;
    }
    // The volume of the directory that holds the path.
    const QStorageInfo volume(fileInfo.absolutePath());
    *diskUseInfo = DiskUseInfo(m_path, volume.bytesTotal(), volume.bytesFree(), usedBytes);
    return true;
}

bool DiskUseInfoWorker::hasReceivers() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&DiskUseInfoWorker::diskUseInfoChanged));
}

void DiskUseInfoWorker::measureAndNotify()
{
    DiskUseInfo diskUseInfo;
    // An interrupted walk emits nothing, and monitors keep their previous value.
    if (measure(&diskUseInfo))
        emit diskUseInfoChanged(diskUseInfo);
}

DiskUseInfoWorker *diskUseInfoWorkerFor(const QString &path)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application) {
        const auto workers = application->findChildren<DiskUseInfoWorker *>(QLatin1String(DiskUseInfoWorker::ObjectName),
                                                                            Qt::FindDirectChildrenOnly);
        for (DiskUseInfoWorker *worker : workers) {
            // Compares the text exactly: two spellings of one directory get two workers.
            if (worker->path() == path)
                return worker;
        }
    }
    // Qt wants a child created in its parent's thread, so call this from the application's thread.
    // Without an application the worker has no parent and later calls cannot find it.
    auto *worker = new DiskUseInfoWorker(path, application);
    worker->setObjectName(QLatin1String(DiskUseInfoWorker::ObjectName));
    return worker;
}

} // namespace system_info_kit_impl
