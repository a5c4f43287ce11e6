#pragma once

#include <QtGlobal>

namespace corvan_server_app_impl {

// The limits of the process that decide how much load it takes and what
// it leaves open to others.
class ProcessLimits
{
public:
    // Raises the soft limit of open files to the hard one, since a login
    // default of about a thousand would cap the clients near that number.
    // The soft limit afterwards, -1 when it cannot be read.
    static qint64 raiseOpenFilesLimit();
    // A write past the file size limit then fails like a full disk instead
    // of ending the process.
    static void ignoreFileSizeSignal();
    // A write to a pipe whose reader has gone (standard output piped into
    // a log collector or tee that ended, as Ctrl+C ends both) then fails
    // instead of ending the process, which would skip the stop and leave
    // the lock behind. Qt ignores the signal only once a socket is written;
    // the process starts no other program that would inherit it.
    static void ignoreBrokenPipeSignal();
    // Buffers up to MaxHeapBufferSize come from the heap and stay there
    // while up to MaxFreeHeapTop lies unused at its top. glibc's own
    // thresholds move with what the process has freed so far, so that the
    // 1 MiB chunks of an upload were reused in one run and mapped and
    // faulted in afresh in the next, which doubled its processor time.
    static void keepLargeBuffersOnHeap();
    // Files and folders made from now on are for the process's own user:
    // the database holds password hashes that log in as they are, session
    // ids and keys. A stricter mask of the operator's is kept.
    static void keepNewFilesPrivate();

    static constexpr int MaxHeapBufferSize = 32 * 1024 * 1024;
    static constexpr int MaxFreeHeapTop = 64 * 1024 * 1024;
};

} // namespace corvan_server_app_impl
