#pragma once

// Cores as taskset names them ("0,1" or "2-3"), for benchmarks that keep
// the server program and its clients on cores of their own.
#include <QString>
#include <QStringList>

#include <sched.h>

namespace server_cores {

inline cpu_set_t coreSetOf(const QString &list)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        const int first = ends.first().toInt();
        const int last = ends.last().toInt();
        for (int core = first; core <= last && core < CPU_SETSIZE; ++core)
            CPU_SET(core, &cores);
    }
    return cores;
}

inline QString coreListOf(const cpu_set_t &cores)
{
    QStringList list;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &cores))
            list.append(QString::number(core));
    }
    return list.join(QLatin1Char(','));
}

// The cores this process may use.
inline cpu_set_t allowedCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ::sched_getaffinity(0, sizeof cores, &cores);
    return cores;
}

// The cores of all that are not in taken.
inline cpu_set_t coresOutside(cpu_set_t all, const cpu_set_t &taken)
{
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &taken))
            CPU_CLR(core, &all);
    }
    return all;
}

} // namespace server_cores
