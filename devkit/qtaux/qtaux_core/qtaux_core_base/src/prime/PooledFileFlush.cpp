#include "PooledFileFlush.h"

#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

void PooledFileFlush::written(int fd, qint64 bytes)
{
    m_unflushedBytes += bytes;
    if (m_unflushedBytes < m_intervalBytes || m_isFlushing->exchange(true))
        return;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        m_isFlushing->store(false);
        return;
    }
    m_unflushedBytes = 0;
    QThreadPool::globalInstance()->start([own, isFlushing = m_isFlushing] {
        ::fdatasync(own);
        ::close(own);
        isFlushing->store(false);
    });
}
