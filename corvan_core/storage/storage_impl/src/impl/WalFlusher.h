#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
struct sqlite3_file;

namespace storage_impl {

// Flushes the database's write-ahead log to disk on threads of its own, so
// that the main thread goes on with its next turn while the disk works; one
// flush covers every commit made before it began. A commit made while a
// flush runs starts the next flush at once on the other thread: it need
// not wait for the one under way, which covers less, and the disk serves
// two flushes together nearly as fast as one. Commits are known by
// increasing numbers; the reports reach the main thread in order, a flush
// that a later one overtook reports nothing. The log is opened once more per
// thread through SQLite's file layer, so that the flush is the one SQLite's
// own COMMIT would make.
class WalFlusher : public QObject
{
    Q_OBJECT

public:
    // Opens the log; isOpen() is false when that fails. Its name on disk is
    // its owner's to flush.
    explicit WalFlusher(const QString &walFilePath);
    ~WalFlusher() override;

    bool isOpen() const { return m_isOpen; }
    // Commits up to this number are in the log; isCommitted is false when
    // the COMMIT of this one failed, which the flush must not vouch for.
    void requestFlush(qint64 lastCommit, bool isCommitted);
    // The failed commit has been reported lost: flushes may vouch for the
    // commits after it.
    void settleFailedCommit(qint64 commit);
    // Runs on a flushing thread right after each flush that worked, ahead
    // of flushed(), with the last commit that it put on disk short of the
    // first failed commit not settled yet: every commit up to that number is
    // committed and on disk. Never again after a failed flush. Replaces the
    // hook before; it must be thread-safe and quick. It returns whether the
    // owner's thread waits for the report: when it does not, and the flush
    // vouched for every commit it covered, the report is held, so that
    // thread is not woken only to hear it; it then comes with the next
    // report posted, or from takeHeldReport().
    void setStoredHook(std::function<bool(qint64 lastCommit)> hook);
    // The last commit of the reports held since the last call, 0 when
    // none: stored, each commit before it too. The owner's thread only.
    qint64 takeHeldReport();
    // Ends the threads once they flushed what was asked, then flushes once more;
    // SQLite's result of that last flush (0 when it worked). Reports nothing more.
    int stop();

signals:
    // Commits up to this number are on disk; error is SQLite's result of
    // the flush when it failed, 0 when it worked. After one failure every
    // later report carries it.
    void flushed(qint64 lastCommit, int error);

private:
    static constexpr int FlushingThreads = 2;

    // The log opened through SQLite's file layer, one per flushing thread.
    struct LogFile
    {
        // The file object of SQLite's file layer, as large as that layer asks.
        std::unique_ptr<char[]> memory;
        sqlite3_file *file = nullptr;
    };

    bool openLog(LogFile *log);
    void run(sqlite3_file *file);
    // SQLite's result of a flush through the file; with m_mutex held.
    int flush(sqlite3_file *file, std::unique_lock<std::mutex> &lock);

    // Ends in two NULs, as the names SQLite hands its file layer do.
    QByteArray m_path;
    LogFile m_logs[FlushingThreads];
    bool m_isOpen = false;
    std::mutex m_mutex;
    // The first failed flush's result.
    int m_failure = 0;
    std::condition_variable m_wake;
    qint64 m_requested = 0;
    // The last commit a flush began for, and the last one reported.
    qint64 m_started = 0;
    qint64 m_reported = 0;
    // Failed commits not settled yet, in order.
    std::deque<qint64> m_failedCommits;
    bool m_isStopping = false;
    // Taken around each call of the hook and to replace it; taken with
    // m_mutex held, so that the calls keep the reports' order, never the
    // other way round.
    std::mutex m_hookMutex;
    std::function<bool(qint64)> m_storedHook;
    // The last commit of the held reports; set under m_hookMutex.
    std::atomic<qint64> m_heldReport = 0;
    // Qt threads, so that their reports are posted from threads Qt knows.
    std::unique_ptr<QThread> m_threads[FlushingThreads];
};

} // namespace storage_impl
