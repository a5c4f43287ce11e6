/*
 * Reads all three sets of counters into one local reading, then sets it against the stored one to
 * get the shares. Only a complete reading reaches advance(), which replaces the stored one, so
 * calls on one object must not overlap.
 */
#include "CpuUseMeasurement.h"

#include "ProcFileSystem.h"

#include <QDebug>

#include <algorithm>

namespace system_info_kit_impl {

namespace {

// The counters are read one file after another, and iowait may even step
// back, so a share can come out a little below 0 or above 100.
double percent(double part, double whole)
{
    return std::clamp(part / whole * 100.0, 0.0, 100.0);
}

} // namespace

CpuUseInfo CpuUseMeasurement::measure(const ProcFileSystem &proc, qint64 threadId)
{
    CpuTimes now;
    if (!proc.readSystemTimes(&now.systemIdle, &now.systemKernel, &now.systemUser)) {
        qCritical() << "Error on GetSystemTimes call";
        return {};
    }
    if (!proc.readProcessTimes(&now.processKernel, &now.processUser)) {
        qCritical() << "Error on GetProcessTimes call";
        return {};
    }
    if (!proc.readThreadTimes(threadId, &now.threadKernel, &now.threadUser)) {
        qCritical() << "Error on GetThreadTimes call";
        return {};
    }
    return advance(now);
}

CpuUseInfo CpuUseMeasurement::advance(const CpuTimes &now)
{
    const double idle = double(now.systemIdle - m_previous.systemIdle);
    // Kernel time already contains idle time, so idle is not added again. With idle 60, kernel 70
    // and user 30 the total is 100 and the system share 40 percent; a process at 20 has 20
    // percent, and its main thread at 5 has 25.
    const double total = double(now.systemKernel - m_previous.systemKernel)
        + double(now.systemUser - m_previous.systemUser);
    const double process = double(now.processKernel - m_previous.processKernel)
        + double(now.processUser - m_previous.processUser);
    const double thread = double(now.threadKernel - m_previous.threadKernel)
        + double(now.threadUser - m_previous.threadUser);
    m_previous = now;

    const double systemUse = total > 0 ? std::clamp((1.0 - idle / total) * 100.0, 0.0, 100.0) : 0.0;
    // Two readings within one tick can differ by 0; the checks give 0 instead of dividing by it.
    const double processUse = process > 0 && total > 0 ? percent(process, total) : 0.0;
    const double mainThreadUse = thread > 0 && process > 0 ? percent(thread, process) : 0.0;
    return CpuUseInfo(systemUse, processUse, mainThreadUse);
}

} // namespace system_info_kit_impl
