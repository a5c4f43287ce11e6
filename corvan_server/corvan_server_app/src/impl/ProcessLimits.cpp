/*
 * Changes settings that hold for the whole process through direct system and C library calls. No
 * function here keeps state or depends on another, and a refused change leaves the earlier setting
 * in force.
 */
#include "ProcessLimits.h"

#include <QDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace corvan_server_app_impl {

qint64 ProcessLimits::raiseOpenFilesLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != limit.rlim_max) {
        const rlimit raised{limit.rlim_max, limit.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
        else
            qWarning().noquote() << "Cannot raise the open files limit:" << QString::fromLocal8Bit(std::strerror(errno));
    }
    // RLIM_INFINITY becomes the largest qint64, so a caller can compare the result as a plain
    // number.
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(limit.rlim_cur);
}

void ProcessLimits::keepLargeBuffersOnHeap()
{
    // Setting either threshold also stops glibc from moving both. Only a
    // sanitizer's allocator, which keeps thresholds of its own, refuses.
    mallopt(M_MMAP_THRESHOLD, MaxHeapBufferSize);
    // HeapTrimmer::trim sets this threshold to 0 for a moment, then back to the same constant.
    mallopt(M_TRIM_THRESHOLD, MaxFreeHeapTop);
}

// umask can be read only by setting it, hence the inner call with 0; an old mask of 022 becomes
// 077.
void ProcessLimits::keepNewFilesPrivate()
{
    ::umask(::umask(0) | S_IRWXG | S_IRWXO);
}

void ProcessLimits::ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void ProcessLimits::ignoreBrokenPipeSignal()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace corvan_server_app_impl
