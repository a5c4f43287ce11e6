/*
 * Builds one RamInfo from two reads of the proc file system, first the machine's memory and then
 * this process's working set; a failure of either is logged and yields a default-constructed
 * RamInfo, not partial figures.
 */
#include "RamInfoFetcher.h"

#include "ProcFileSystem.h"

#include <QDebug>

namespace system_info_kit_impl {

RamInfo RamInfoFetcher::fetch()
{
    return fetch(ProcFileSystem());
}

RamInfo RamInfoFetcher::fetch(const ProcFileSystem &proc)
{
    qint64 total = 0;
    qint64 available = 0;
    if (!proc.readMemoryStatus(&total, &available)) {
        qCritical() << "Error on GlobalMemoryStatusEx call";
        return {};
    }
    qint64 workingSet = 0;
    if (!proc.readProcessWorkingSet(&workingSet)) {
        qCritical() << "Error on GetProcessMemoryInfo call";
        return {};
    }
    return RamInfo(total, available, workingSet);
}

} // namespace system_info_kit_impl
