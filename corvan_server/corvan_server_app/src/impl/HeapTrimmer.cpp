#include "HeapTrimmer.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>

namespace corvan_server_app_impl {

HeapTrimmer::HeapTrimmer(QObject *parent)
    : QObject(parent),
      m_thread([this] { run(); })
{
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

void HeapTrimmer::run()
{
    qint64 lastInUse = 0;
    qint64 peakInUse = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(CheckIntervalMillis), [this] { return m_isStopping; })) {
        const struct mallinfo2 heap = mallinfo2();
        const qint64 inUse = qint64(heap.uordblks);
        peakInUse = std::max(peakInUse, inUse);
        if (inUse <= lastInUse && peakInUse - inUse >= MinFreedBytes) {
            malloc_trim(0);
            peakInUse = inUse;
        }
        lastInUse = inUse;
    }
}

} // namespace corvan_server_app_impl
