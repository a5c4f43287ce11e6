/*
 * Hands a duplicate descriptor and the shared state to a pool task once enough bytes have
 * gathered.
 */
#include "PooledFileFlush.h"

#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

void PooledFileFlush::written(int fd, qint64 bytes, std::function<void()> flushed)
{
    m_unflushedBytes += bytes;
    // The size test comes first, so the flag is claimed only when a flush is due. Bytes counted
    // while another flush runs stay for a later call.
    if (m_unflushedBytes < m_intervalBytes || m_state->isFlushing.exchange(true))
        return;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        m_state->isFlushing.store(false);
        return;
    }
    m_unflushedBytes = 0;
    QThreadPool::globalInstance()->start([own, mode = m_mode, state = m_state, flushed = std::move(flushed)] {
        const int result =
            mode == Mode::Flush ? ::fdatasync(own) : ::sync_file_range(own, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (result != 0)
            state->hasFailed.store(true);
        ::close(own);
        // Cleared before the callback, which therefore already sees isFlushing() as false.
        state->isFlushing.store(false);
        if (flushed)
            flushed();
    });
}
