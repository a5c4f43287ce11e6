#pragma once

#include <QtGlobal>

#include <chrono>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

// Has threads give back the free top of their own heaps. glibc returns the
// top of a thread's heap only when a large block of that heap is freed, and
// only beyond the trim threshold, which the process keeps high so that large
// buffers are reused under load; malloc_trim() reaches the free blocks of
// every heap and the main heap's top, never the tops of the others. After a
// thousand connections went, two socket workers' heaps kept 9 and 33 MiB of
// free top resident. A thread with an event loop lists an object of its own
// here; whoever lowered the threshold for a while then has each listed
// thread free a large block in its heap.
class ThreadHeapRelease
{
public:
    // Freed to make glibc look at the top of the heap it came from: above
    // the size at which a free consolidates and trims, below the process's
    // mmap threshold.
    static constexpr qsizetype BlockBytes = 256 * 1024;
    // glibc's defaults for the cache of small freed blocks of a thread:
    // seven of each size, sizes 16 bytes apart up to 1,032.
    static constexpr int CachedPerSize = 7;
    static constexpr qsizetype MinCachedBytes = 24;
    static constexpr qsizetype MaxCachedBytes = 1032;
    static constexpr qsizetype CachedSizeStep = 16;

    // Lists the thread that `receiver` lives in, until the receiver is
    // destroyed. From any thread.
    static void watch(QObject *receiver);
    // The number of threads listed.
    static int watchedCount();
    // Has each listed thread free a block in its heap, in its next turn;
    // returns how many did within `timeout`.
    static int releaseAll(std::chrono::milliseconds timeout);
    // Allocates and frees one block in the calling thread's heap.
    static void releaseThisThread();
};
