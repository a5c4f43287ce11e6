#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Figures of a running process of this machine, read from /proc: its
// processor time, resident memory and open descriptors.
namespace process_probe {

// User and system seconds so far.
inline double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The command name may hold blanks; the fields after it do not.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// A "Vm..." line of the status file, in KiB: "VmRSS" now, "VmHWM" at its peak.
inline qint64 memoryKib(qint64 pid, const QByteArray &field = "VmRSS")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// All of them, or those of files below a folder.
inline qsizetype openDescriptors(qint64 pid, const QString &folder = QString())
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList names = fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    if (folder.isEmpty())
        return names.size();
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    qsizetype count = 0;
    for (const QString &name : names) {
        if (QFile::symLinkTarget(fds.filePath(name)).startsWith(prefix))
            ++count;
    }
    return count;
}

} // namespace process_probe
