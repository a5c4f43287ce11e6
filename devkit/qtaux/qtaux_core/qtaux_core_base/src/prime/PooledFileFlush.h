#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

// Flushes a file that is being written to disk on the global thread pool,
// every interval of bytes written, one flush at a time: no later flush (the
// writer's own last one, or another file's queued behind it on the disk)
// then waits for the whole file at once. A failed flush is kept: the system
// reports a write-back error to one flush of the open file only, so the
// writer's own last flush may no longer see it.
class PooledFileFlush
{
public:
    enum class Mode {
        // Each flush waits for the bytes and reports a failure.
        Flush,
        // Each flush only starts the write-back of the bytes and waits for
        // none of it: a write-back error stays for the next flush of the
        // file, even one through a descriptor opened after this one closed.
        StartWriteBack,
    };

    explicit PooledFileFlush(qint64 intervalBytes, Mode mode = Mode::Flush)
        : m_intervalBytes(intervalBytes)
        , m_mode(mode)
    {
    }

    // Counts bytes just written to the file open as fd; a flush starts once
    // an interval's worth is unflushed and no flush of the file runs. The
    // flush takes a descriptor of its own, so it may outlive the writer;
    // flushed is called on the pool once it ended.
    void written(int fd, qint64 bytes, std::function<void()> flushed = {});
    // True while a flush runs.
    bool isFlushing() const { return m_state->isFlushing.load(); }
    // True once a flush failed: the file's bytes may not all be on disk.
    bool hasFailed() const { return m_state->hasFailed.load(); }

private:
    struct State
    {
        std::atomic<bool> isFlushing = false;
        std::atomic<bool> hasFailed = false;
    };

    const qint64 m_intervalBytes;
    const Mode m_mode;
    qint64 m_unflushedBytes = 0;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
};
