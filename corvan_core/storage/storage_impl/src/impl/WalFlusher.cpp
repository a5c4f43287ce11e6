#include "WalFlusher.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace storage_impl {

namespace {

bool flushFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool isFlushed = ::fsync(fd) == 0;
    ::close(fd);
    return isFlushed;
}

} // namespace

WalFlusher::WalFlusher(const QString &walFilePath)
{
    // The layer the database was opened with; it keeps the name for the
    // file's life.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return;
    m_path = QFile::encodeName(walFilePath) + '\0';
    m_fileMemory = std::make_unique<char[]>(size_t(vfs->szOsFile));
    m_file = reinterpret_cast<sqlite3_file *>(m_fileMemory.get());
    // Without SQLITE_OPEN_CREATE: only the log the connection made.
    const int result = vfs->xOpen(vfs, m_path.constData(), m_file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, nullptr);
    if (result != SQLITE_OK || !m_file->pMethods) {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        return;
    }
    m_isOpen = flushFolder(QFileInfo(walFilePath).absolutePath());
    if (!m_isOpen) {
        m_file->pMethods->xClose(m_file);
        return;
    }
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("WalFlusher"));
    m_thread->start();
}

WalFlusher::~WalFlusher()
{
    stop();
    if (m_isOpen)
        m_file->pMethods->xClose(m_file);
}

int WalFlusher::flush()
{
    // A failed flush may have dropped the pages it was writing, so a later
    // flush that works proves nothing about them: once failed, every flush
    // fails until the program starts again.
    if (m_failure != 0)
        return m_failure;
    const int result = m_file->pMethods->xSync(m_file, SQLITE_SYNC_NORMAL);
    m_failure = result == SQLITE_OK ? 0 : result;
    return m_failure;
}

void WalFlusher::requestFlush(qint64 lastCommit, bool isCommitted)
{
    {
        const std::lock_guard lock(m_mutex);
        m_requested = lastCommit;
        if (!isCommitted)
            m_failedCommits.push_back(lastCommit);
    }
    m_wake.notify_one();
}

void WalFlusher::settleFailedCommit(qint64 commit)
{
    const std::lock_guard lock(m_mutex);
    std::erase(m_failedCommits, commit);
}

void WalFlusher::setStoredHook(std::function<void(qint64 lastCommit)> hook)
{
    const std::lock_guard lock(m_hookMutex);
    m_storedHook = std::move(hook);
}

int WalFlusher::stop()
{
    if (!m_thread || m_thread->isFinished())
        return 0;
    {
        const std::lock_guard lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_one();
    m_thread->wait();
    return flush();
}

void WalFlusher::run()
{
    qint64 flushedCount = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_requested > flushedCount || m_isStopping; });
        if (m_requested == flushedCount)
            return;
        const qint64 commitCount = m_requested;
        lock.unlock();
        const int error = flush();
        if (error == 0) {
            lock.lock();
            const qint64 vouched =
                m_failedCommits.empty() ? commitCount : qMin(commitCount, m_failedCommits.front() - 1);
            lock.unlock();
            // What waits for these commits may go now, without the trip
            // through the main thread.
            const std::lock_guard hookLock(m_hookMutex);
            if (m_storedHook && vouched > 0)
                m_storedHook(vouched);
        }
        // Queued to the main thread; dropped there if this object is gone.
        QMetaObject::invokeMethod(
            this, [this, commitCount, error] { emit flushed(commitCount, error); }, Qt::QueuedConnection);
        flushedCount = commitCount;
        lock.lock();
    }
}

} // namespace storage_impl
