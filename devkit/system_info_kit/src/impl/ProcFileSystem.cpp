#include "ProcFileSystem.h"

#include <QFile>
#include <QList>

#include <limits>

#include <unistd.h>

namespace system_info_kit_impl {

namespace {

constexpr qint64 maxValue = std::numeric_limits<qint64>::max();

// A non-negative decimal field; false for anything else.
bool parseCount(const QByteArray &field, qint64 *value)
{
    bool ok = false;
    *value = field.toLongLong(&ok);
    return ok && *value >= 0;
}

bool multiply(qint64 value, qint64 factor, qint64 *result)
{
    if (factor <= 0 || value > maxValue / factor)
        return false;
    *result = value * factor;
    return true;
}

// Clock ticks of the proc files in 100-nanosecond units.
qint64 hundredNanosecondsPerTick()
{
    static const qint64 perTick = [] {
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        return ticksPerSecond > 0 ? 10'000'000 / ticksPerSecond : 0;
    }();
    return perTick;
}

bool ticksToUnits(qint64 ticks, qint64 *units)
{
    return multiply(ticks, hundredNanosecondsPerTick(), units);
}

bool sum(std::initializer_list<qint64> values, qint64 *result)
{
    qint64 total = 0;
    for (const qint64 value : values) {
        if (value > maxValue - total)
            return false;
        total += value;
    }
    *result = total;
    return true;
}

} // namespace

ProcFileSystem::ProcFileSystem(const QString &root)
    : m_root(root)
{
}

QByteArray ProcFileSystem::readFile(const QString &relativePath) const
{
    // Proc files report a size of 0; readAll reads them to their end.
    QFile file(m_root + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ProcFileSystem::readMemoryStatus(qint64 *totalBytes, qint64 *availableBytes) const
{
    qint64 totalKib = -1;
    qint64 availableKib = -1;
    const QByteArray content = readFile(QStringLiteral("meminfo"));
    for (const QByteArray &line : content.split('\n')) {
        // "MemTotal:       16333736 kB"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3 || fields.at(2) != "kB")
            continue;
        qint64 *target = fields.at(0) == "MemTotal:" ? &totalKib
            : fields.at(0) == "MemAvailable:"        ? &availableKib
                                                     : nullptr;
        if (target && !parseCount(fields.at(1), target))
            return false;
    }
    return totalKib >= 0 && availableKib >= 0 && multiply(totalKib, 1024, totalBytes)
        && multiply(availableKib, 1024, availableBytes);
}

bool ProcFileSystem::readProcessWorkingSet(qint64 *bytes) const
{
    // "size resident shared text lib data dt", in pages.
    const QList<QByteArray> fields = readFile(QStringLiteral("self/statm")).simplified().split(' ');
    qint64 residentPages = 0;
    return fields.size() >= 2 && parseCount(fields.at(1), &residentPages)
        && multiply(residentPages, sysconf(_SC_PAGESIZE), bytes);
}

bool ProcFileSystem::readSystemTimes(qint64 *idle, qint64 *kernel, qint64 *user) const
{
    // "cpu  user nice system idle iowait irq softirq steal guest guest_nice";
    // older kernels stop after idle. Guest time is already part of user time.
    const QByteArray content = readFile(QStringLiteral("stat"));
    const QByteArray firstLine = content.left(content.indexOf('\n'));
    const QList<QByteArray> fields = firstLine.simplified().split(' ');
    if (fields.size() < 5 || fields.at(0) != "cpu")
        return false;
    qint64 ticks[8] = {};
    for (qsizetype i = 0; i < 8 && i + 1 < fields.size(); ++i) {
        if (!parseCount(fields.at(i + 1), &ticks[i]))
            return false;
    }
    const auto [userTicks, niceTicks, systemTicks, idleTicks, iowaitTicks, irqTicks, softirqTicks, stealTicks] = ticks;
    qint64 idleSum = 0;
    qint64 kernelSum = 0;
    qint64 userSum = 0;
    return sum({idleTicks, iowaitTicks}, &idleSum)
        && sum({systemTicks, irqTicks, softirqTicks, stealTicks, idleSum}, &kernelSum)
        && sum({userTicks, niceTicks}, &userSum) && ticksToUnits(idleSum, idle) && ticksToUnits(kernelSum, kernel)
        && ticksToUnits(userSum, user);
}

bool ProcFileSystem::readTaskTimes(const QString &relativePath, qint64 *kernel, qint64 *user) const
{
    // "pid (comm) state ppid ... utime stime ..."; the command name may hold
    // blanks and parentheses, so the fields are counted from its last ')'.
    const QByteArray content = readFile(relativePath);
    const qsizetype nameEnd = content.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = content.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype utimeIndex = 11; // field 14 of the line, counted from "state" (field 3)
    constexpr qsizetype stimeIndex = 12;
    qint64 userTicks = 0;
    qint64 kernelTicks = 0;
    return fields.size() > stimeIndex && parseCount(fields.at(utimeIndex), &userTicks)
        && parseCount(fields.at(stimeIndex), &kernelTicks) && ticksToUnits(userTicks, user)
        && ticksToUnits(kernelTicks, kernel);
}

bool ProcFileSystem::readProcessTimes(qint64 *kernel, qint64 *user) const
{
    return readTaskTimes(QStringLiteral("self/stat"), kernel, user);
}

bool ProcFileSystem::readThreadTimes(qint64 threadId, qint64 *kernel, qint64 *user) const
{
    return readTaskTimes(QStringLiteral("self/task/%1/stat").arg(threadId), kernel, user);
}

qint64 ProcFileSystem::mainThreadId()
{
    return getpid();
}

} // namespace system_info_kit_impl
