#pragma once

#include "CpuTimes.h"
#include "CpuUseInfo.h"

namespace system_info_kit_impl {

class ProcFileSystem;

// Turns successive counter readings into the percentages of the interval
// between them. The previous reading starts at 0, so the first value covers
// the time since the counters started.
class CpuUseMeasurement
{
public:
    // Reads machine, process and thread counters; a failed read is logged and
    // gives a null value without moving the previous reading, so the next
    // success covers the whole interval.
    CpuUseInfo measure(const ProcFileSystem &proc, qint64 threadId);
    CpuUseInfo advance(const CpuTimes &now);

    const CpuTimes &previous() const { return m_previous; }

private:
    CpuTimes m_previous;
};

} // namespace system_info_kit_impl
