#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThreadPool;

namespace http_server_core_impl {

class UnbufferedTemporaryFile;

// Collects a part's content in a temporary file through write buffers,
// hashing it on the way: whoever keeps the file need not read it again.
// Whole buffers are written and hashed on pool(), one at a time and in
// order: a write may block for milliseconds, which the thread that reads
// the socket would take from every connection it serves. At
// most MaxBuffers are held; while they all wait for the disk the writer
// takes nothing more (room() is 0) and wakes its owner once one is free.
// Whole buffers go to the disk directly where the file system allows it,
// past the page cache: fresh cache pages cost more than the disk's write
// on some machines, and an upload would only push other files out of it.
// Every FlushInterval bytes the file is flushed on the thread pool
// (PooledFileFlush). The pool's writes use a descriptor of their own and
// state they share with the writer, so they may outlive it.
class PartFileWriter
{
public:
    static constexpr qsizetype BufferSize = 524288;
    // The one being filled and those waiting for the disk.
    static constexpr int MaxBuffers = 3;
    static constexpr qint64 FlushInterval = qint64(16) * 1024 * 1024;
    // A part this small that never filled a buffer is written at once: a
    // trip through the pool would cost more than its write.
    static constexpr qsizetype SmallPartSize = 65536;

    // Below the threads that serve connections: the scheduler gives a core
    // that an upload's hashing holds to a socket worker or the server's
    // thread as soon as they wake. Raised only, never lowered back (that
    // takes a privilege), so the pool's threads do nothing else.
    static constexpr int PoolNiceness = 10;

    // The threads that write and hash the buffers, one per core, at
    // PoolNiceness.
    static QThreadPool *pool();

    // Queued to target's thread when writes that were behind moved on;
    // never once the writer is gone.
    struct Wake
    {
        QObject *target;
        std::function<void()> call;
    };

    // folder: where the file is made (and the folder with it when missing);
    // the system's temporary folder when empty or when it cannot be made.
    explicit PartFileWriter(const QString &folder = QString(), Wake wake = {});
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter &) = delete;
    PartFileWriter &operator=(const PartFileWriter &) = delete;

    // The bytes store() takes now: 0 while every buffer waits for the disk,
    // and then the wake comes once one is free; -1 once a write failed.
    qsizetype room();
    // Takes up to room() bytes; false once a write failed.
    bool store(const char *bytes, qsizetype count);
    // Hands the last bytes over to be written; nothing is stored after.
    // True once every stored byte is written and no flush runs; otherwise
    // the wake comes when they end.
    bool finish();
    // After finish() returned true: the file, flushed; null without a file
    // or when a write or a flush failed. The writer forgets it.
    UnbufferedTemporaryFile *takeFile();
    // The SHA-1 of the taken file's content; empty before.
    QByteArray sha1() const { return m_sha1; }

private:
    struct Shared;

    // Queues the buffer being filled; it is written on the pool.
    void queueBuffer();

    UnbufferedTemporaryFile *m_file = nullptr;
    const std::shared_ptr<Shared> m_shared;
    // The buffer being filled, from the shared ones.
    char *m_buffer = nullptr;
    qsizetype m_buffered = 0;
    bool m_queuedAny = false;
    bool m_finished = false;
    QByteArray m_sha1;
};

} // namespace http_server_core_impl
