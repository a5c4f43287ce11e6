#pragma once

#include <QtGlobal>

namespace system_info_kit_impl {

// Running processor-time counters in 100-nanosecond units; the machine's
// kernel time includes its idle time.
struct CpuTimes
{
    qint64 systemIdle = 0;
    qint64 systemKernel = 0;
    qint64 systemUser = 0;
    qint64 processKernel = 0;
    qint64 processUser = 0;
    qint64 threadKernel = 0;
    qint64 threadUser = 0;
};

} // namespace system_info_kit_impl
