#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvan_server_app_impl {

// Gives the heaps' free pages back to the system once a burst is over.
// glibc returns a free page only at the top of a heap, and the threshold
// that keeps large buffers on the heap makes even that rare, so the pages
// a thousand connections took stayed resident after they went. The trim
// lowers the threshold for a moment and has the threads with event loops
// free a block each (ThreadHeapRelease), which gives back the free tops of
// their heaps, then trims every heap. A thread of its own looks every
// CheckInterval at the bytes resident but not in use. While the process is
// busy it trims once they have grown by MinFreedBytes over what the last
// trim left and the bytes in use fell to half of the last look's or less:
// a load that goes on reuses its free pages and keeps them. Once the process
// is idle (its threads ran for less than IdleProcessorShare of the look's
// time) SettledFreedBytes do, if the bytes in use did not grow: the frees
// after a trim in the middle of a burst's end stayed resident.
class HeapTrimmer : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckIntervalMillis = 2000;
    static constexpr qint64 MinFreedBytes = 4 * 1024 * 1024;
    // What the event loops allocate between two looks while idle.
    static constexpr qint64 IdleGrowthBytes = 256 * 1024;
    // The trim of an idle process: what the last burst left behind.
    static constexpr qint64 SettledFreedBytes = 512 * 1024;
    // Processor time of all threads per look's time, below which the
    // process is idle: one client's ping every 10 ms took 5-7% of a core
    // on a busy machine.
    static constexpr double IdleProcessorShare = 0.25;
    // How long a trim waits for the threads to free their blocks; a busy
    // one frees its block later, when it no longer trims.
    static constexpr int ReleaseWaitMillis = 1000;

    // The heap's bytes in use and the anonymous bytes resident beyond them
    // (free heap pages, stacks, the allocator's own).
    struct Sample
    {
        qint64 inUse = 0;
        qint64 residentUnused = 0;
        // The process's processor time and the steady clock, for the share
        // of the time between two looks.
        qint64 processorNanos = 0;
        qint64 steadyNanos = 0;
    };

    explicit HeapTrimmer(QObject *parent);
    ~HeapTrimmer() override;

    // True when the heap is to be trimmed now: the sample before this one,
    // and the resident bytes not in use that the last trim left (or the
    // least seen since, as a load may take free pages back into use).
    static bool isTrimDue(const Sample &last, const Sample &now, qint64 unusedFloor);

private:
    static Sample sample();
    static void trim();
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_isStopping = false;
    std::thread m_thread;
};

} // namespace corvan_server_app_impl
