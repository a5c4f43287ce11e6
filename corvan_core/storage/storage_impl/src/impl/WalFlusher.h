#pragma once

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
struct sqlite3_file;

namespace storage_impl {

// Flushes the database's write-ahead log to disk on a thread of its own, so
// that the main thread goes on with its next turn while the disk works; one
// flush covers every commit made before it began. Commits are known by
// increasing numbers; the reports reach the main thread in order. The log is opened a second time
// through SQLite's file layer, so that the flush is the one SQLite's own
// COMMIT would make, and this handle is used by the flushing thread alone.
class WalFlusher : public QObject
{
    Q_OBJECT

public:
    // Opens the log and flushes its folder once, so that the log's name is
    // on disk too; isOpen() is false when either fails.
    explicit WalFlusher(const QString &walFilePath);
    ~WalFlusher() override;

    bool isOpen() const { return m_isOpen; }
    // Commits up to this number are in the log; isCommitted is false when
    // the COMMIT of this one failed, which the flush must not vouch for.
    void requestFlush(qint64 lastCommit, bool isCommitted);
    // The failed commit has been reported lost: flushes may vouch for the
    // commits after it.
    void settleFailedCommit(qint64 commit);
    // Runs on the flushing thread right after each flush that worked, ahead
    // of flushed(), with the last commit that it put on disk short of the
    // first failed commit not settled yet: every commit up to that number is
    // committed and on disk. Never again after a failed flush. Replaces the
    // hook before; it must be thread-safe and quick.
    void setStoredHook(std::function<void(qint64 lastCommit)> hook);
    // Ends the thread once it flushed what was asked, then flushes once more;
    // SQLite's result of that last flush (0 when it worked). Reports nothing more.
    int stop();

signals:
    // Commits up to this number are on disk; error is SQLite's result of
    // the flush when it failed, 0 when it worked. After one failure every
    // later report carries it.
    void flushed(qint64 lastCommit, int error);

private:
    void run();
    int flush();

    // Ends in two NULs, as the names SQLite hands its file layer do.
    QByteArray m_path;
    // The file object of SQLite's file layer, as large as that layer asks.
    std::unique_ptr<char[]> m_fileMemory;
    sqlite3_file *m_file = nullptr;
    bool m_isOpen = false;
    // The first failed flush's result; used by the flushing thread, and by
    // stop() once that thread ended.
    int m_failure = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_requested = 0;
    // Failed commits not settled yet, in order.
    std::deque<qint64> m_failedCommits;
    bool m_isStopping = false;
    // Taken around each call of the hook and to replace it, never with m_mutex held.
    std::mutex m_hookMutex;
    std::function<void(qint64)> m_storedHook;
    // A Qt thread, so that its reports are posted from a thread Qt knows.
    std::unique_ptr<QThread> m_thread;
};

} // namespace storage_impl
