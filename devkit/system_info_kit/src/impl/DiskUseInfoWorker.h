#pragma once

#include "DirectoryUsageCache.h"
#include "DiskUseInfo.h"
#include "UsageWorkerThread.h"

namespace system_info_kit_impl {

// Measures one path; shared by every monitor of that path and deleted once
// the last of them is gone.
class DiskUseInfoWorker : public UsageWorkerThread
{
    Q_OBJECT

public:
    static constexpr const char *ObjectName = "DiskUseInfoWorker";

    DiskUseInfoWorker(const QString &path, QObject *parent);
    ~DiskUseInfoWorker() override;

    const QString &path() const { return m_path; }
    // One measurement; only the worker thread calls it while it runs.
    DiskUseInfo fetch();

    bool hasReceivers() const override;
    bool deleteWhenIdle() const override { return true; }

    DirectoryUsageCache &directoryUsageCache() { return m_directoryUsage; }

signals:
    void diskUseInfoChanged(const DiskUseInfo &diskUseInfo);

protected:
    void measureAndNotify() override;

private:
    // False when a directory walk was interrupted.
    bool measure(DiskUseInfo *diskUseInfo);

    QString m_path;
    DirectoryUsageCache m_directoryUsage;
};

// The worker of the path among the application object's children, or a new
// one there.
DiskUseInfoWorker *diskUseInfoWorkerFor(const QString &path);

} // namespace system_info_kit_impl
