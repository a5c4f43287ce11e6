#include "WalFlusher.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace storage_impl {

WalFlusher::WalFlusher(const QString &walFilePath)
    : m_path(QFile::encodeName(walFilePath) + '\0')
{
    for (LogFile &log : m_logs) {
        if (!openLog(&log))
            return;
    }
    m_isOpen = true;
    for (int i = 0; i < FlushingThreads; ++i) {
        m_threads[i].reset(QThread::create([this, file = m_logs[i].file] { run(file); }));
        m_threads[i]->setObjectName(QStringLiteral("WalFlusher"));
        m_threads[i]->start();
    }
}

WalFlusher::~WalFlusher()
{
    stop();
    for (LogFile &log : m_logs) {
        if (log.file && log.file->pMethods)
            log.file->pMethods->xClose(log.file);
    }
}

bool WalFlusher::openLog(LogFile *log)
{
    // The layer the database was opened with; it keeps the name for the
    // file's life.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return false;
    log->memory = std::make_unique<char[]>(size_t(vfs->szOsFile));
    log->file = reinterpret_cast<sqlite3_file *>(log->memory.get());
    // Without SQLITE_OPEN_CREATE: only the log the connection made.
    const int result = vfs->xOpen(vfs, m_path.constData(), log->file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, nullptr);
    if (result == SQLITE_OK && log->file->pMethods)
        return true;
    if (log->file->pMethods)
        log->file->pMethods->xClose(log->file);
    log->file = nullptr;
    return false;
}

int WalFlusher::flush(sqlite3_file *file, std::unique_lock<std::mutex> &lock)
{
    // A failed flush may have dropped the pages it was writing, so a later
    // flush that works proves nothing about them: once failed, every flush
    // fails until the program starts again.
    if (m_failure != 0)
        return m_failure;
    lock.unlock();
    const int result = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    lock.lock();
    if (result != SQLITE_OK && m_failure == 0)
        m_failure = result;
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

void WalFlusher::setStoredHook(std::function<bool(qint64 lastCommit)> hook)
{
    const std::lock_guard lock(m_hookMutex);
    m_storedHook = std::move(hook);
}

qint64 WalFlusher::takeHeldReport()
{
    return m_heldReport.exchange(0);
}

int WalFlusher::stop()
{
    if (!m_threads[0] || m_threads[0]->isFinished())
        return 0;
    {
        const std::lock_guard lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
    std::unique_lock lock(m_mutex);
    return flush(m_logs[0].file, lock);
}

void WalFlusher::run(sqlite3_file *file)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_requested > m_started || m_isStopping; });
        if (m_requested == m_started)
            return;
        const qint64 commitCount = m_requested;
        m_started = commitCount;
        const int error = flush(file, lock);
        // A flush that began later has reported these commits, and more.
        if (commitCount <= m_reported)
            continue;
        m_reported = commitCount;
        const qint64 vouched = error != 0            ? 0
                               : m_failedCommits.empty() ? commitCount
                                                         : qMin(commitCount, m_failedCommits.front() - 1);
        {
            // Held until the report is posted: a later flush's hook call
            // and report wait for these.
            const std::lock_guard hookLock(m_hookMutex);
            lock.unlock();
            // What waits for these commits may go now, without the trip
            // through the main thread.
            bool isAwaited = !m_storedHook || vouched < commitCount;
            if (m_storedHook && vouched > 0)
                isAwaited = m_storedHook(vouched) || isAwaited;
            if (!isAwaited) {
                m_heldReport.store(commitCount);
            } else {
                // Queued to the main thread; dropped there if this object
                // is gone. Held reports are of flushes that vouched for all
                // they covered: only one that worked can follow a failure.
                QMetaObject::invokeMethod(
                    this,
                    [this, commitCount, error] {
                        const qint64 held = takeHeldReport();
                        if (held > 0 && held < commitCount)
                            emit flushed(held, 0);
                        emit flushed(commitCount, error);
                        if (held > commitCount)
                            emit flushed(held, 0);
                    },
                    Qt::QueuedConnection);
            }
        }
        lock.lock();
    }
}

} // namespace storage_impl
