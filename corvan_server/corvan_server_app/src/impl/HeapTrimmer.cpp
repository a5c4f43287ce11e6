#include "HeapTrimmer.h"

#include "ProcessLimits.h"
#include "ThreadHeapRelease.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>

namespace corvan_server_app_impl {

namespace {

// RssAnon of this process in bytes, 0 when it cannot be read.
qint64 heapTrimmerResidentAnonymousBytes()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long long kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            std::sscanf(line + 8, "%lld", &kib);
            break;
        }
    }
    std::fclose(status);
    return qint64(kib) * 1024;
}

} // namespace

HeapTrimmer::HeapTrimmer(QObject *parent)
    : QObject(parent),
      m_thread([this] { run(); })
{
    // The main thread's cache of small freed blocks goes back with the others.
    ThreadHeapRelease::watch(this);
}

HeapTrimmer::~HeapTrimmer()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool HeapTrimmer::isTrimDue(const Sample &last, const Sample &now, qint64 unusedFloor)
{
    // Below zero (allocated pages never touched) nothing resident is free:
    // a load holding its memory would otherwise look like freed bytes.
    const qint64 unused = std::max<qint64>(now.residentUnused, 0);
    const qint64 floor = std::max<qint64>(unusedFloor, 0);
    const qint64 elapsed = now.steadyNanos - last.steadyNanos;
    const bool isIdle =
        elapsed > 0 && double(now.processorNanos - last.processorNanos) < IdleProcessorShare * double(elapsed);
    if (isIdle)
        return unused - floor >= SettledFreedBytes && now.inUse - last.inUse <= IdleGrowthBytes;
    // A load that goes on reuses its free pages, and a trim under it stalls
    // every thread: each page range given back interrupts every core that
    // runs one to flush its address cache, and the load faults the pages
    // back in one at a time. Only a load that is going, its bytes in use at
    // most half of the last look's, gives them up while the process is busy.
    return unused - floor >= MinFreedBytes && now.inUse <= last.inUse / 2;
}

HeapTrimmer::Sample HeapTrimmer::sample()
{
    const struct mallinfo2 heap = mallinfo2();
    const qint64 inUse = qint64(heap.uordblks + heap.hblkhd);
    timespec processor{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processor);
    return {inUse, heapTrimmerResidentAnonymousBytes() - inUse,
            qint64(processor.tv_sec) * 1000000000 + processor.tv_nsec,
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count()};
}

void HeapTrimmer::trim()
{
    // The other threads' heaps give back their free tops on a large free
    // beyond the threshold, kept high under load; lowered while each
    // thread with an event loop frees one block.
    mallopt(M_TRIM_THRESHOLD, 0);
    ThreadHeapRelease::releaseAll(std::chrono::milliseconds(ReleaseWaitMillis));
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, ProcessLimits::MaxFreeHeapTop);
}

void HeapTrimmer::run()
{
    Sample last = sample();
    qint64 unusedFloor = last.residentUnused;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(CheckIntervalMillis), [this] { return m_isStopping; })) {
        Sample now = sample();
        if (isTrimDue(last, now, unusedFloor)) {
            trim();
            now = sample();
            unusedFloor = now.residentUnused;
        }
        unusedFloor = std::min(unusedFloor, now.residentUnused);
        last = now;
    }
}

} // namespace corvan_server_app_impl
