#pragma once

#include <QByteArray>
#include <QString>

namespace system_info_kit_impl {

// Memory and processor figures of the machine, this process and one of its
// threads, read from the proc file system. Processor times are counts of
// 100-nanosecond units. Each read answers false when its file is missing or
// does not hold the expected fields. The root is "/proc" except in tests.
class ProcFileSystem
{
public:
    explicit ProcFileSystem(const QString &root = QStringLiteral("/proc"));

    bool readMemoryStatus(qint64 *totalBytes, qint64 *availableBytes) const;
    bool readProcessWorkingSet(qint64 *bytes) const;
    // The kernel time includes the idle time.
    bool readSystemTimes(qint64 *idle, qint64 *kernel, qint64 *user) const;
    bool readProcessTimes(qint64 *kernel, qint64 *user) const;
    bool readThreadTimes(qint64 threadId, qint64 *kernel, qint64 *user) const;

    // The thread that runs main: on Linux its id is the process id.
    static qint64 mainThreadId();

private:
    QByteArray readFile(const QString &relativePath) const;
    bool readTaskTimes(const QString &relativePath, qint64 *kernel, qint64 *user) const;

    QString m_root;
};

} // namespace system_info_kit_impl
