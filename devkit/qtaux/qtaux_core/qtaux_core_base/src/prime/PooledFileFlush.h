#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// Flushes a file that is being written to disk on the global thread pool,
// every interval of bytes written, one flush at a time: no later flush (the
// writer's own last one, or another file's queued behind it on the disk)
// then waits for the whole file at once. The outcome of these flushes is
// not reported; only the writer's own last flush vouches for the file.
class PooledFileFlush
{
public:
    explicit PooledFileFlush(qint64 intervalBytes) : m_intervalBytes(intervalBytes) {}

    // Counts bytes just written to the file open as fd; a flush starts once
    // an interval's worth is unflushed and no flush of the file runs. The
    // flush takes a descriptor of its own, so it may outlive the writer.
    void written(int fd, qint64 bytes);
    // True while a flush runs.
    bool isFlushing() const { return m_isFlushing->load(); }

private:
    const qint64 m_intervalBytes;
    qint64 m_unflushedBytes = 0;
    std::shared_ptr<std::atomic<bool>> m_isFlushing = std::make_shared<std::atomic<bool>>(false);
};
