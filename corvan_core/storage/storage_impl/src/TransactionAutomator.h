#pragma once

#include <QList>
#include <QObject>

#include <memory>

class QTimer;
class SQLiteDatabase;

namespace storage_impl {

class WalFlusher;

// Wraps the writes of one event-loop turn in one transaction: the first write
// of a turn begins it, a zero-interval timer commits it once control is back
// in the event loop. With the log flushed in the background, the COMMIT
// returns before the disk has the turn, and the turn counts as stored once a
// later flush reports it. Main thread only.
class TransactionAutomator : public QObject
{
    Q_OBJECT

public:
    explicit TransactionAutomator(SQLiteDatabase *database);
    // Commits a transaction that is still open, waits for the last flush and
    // reports it; a failure is logged, not raised.
    ~TransactionAutomator() override;

    void ensureTransaction();
    void commit();
    // From now on each COMMIT leaves the flush of the write-ahead log to a
    // thread of its own; false when the log cannot be opened for it. The
    // caller then stops SQLite from flushing within the COMMIT.
    bool flushLogInBackground(const QString &walFilePath);

signals:
    void transactionOpened();
    // The COMMIT ran; when it failed, SQLite may have rolled the turn back.
    void transactionEnded(bool isCommitted);
    // The turn is on disk; one per transaction, in the order they were
    // opened. isStored is false when its COMMIT or its flush failed.
    void transactionStored(bool isStored);

private:
    void store(qint64 commit, bool isCommitted);
    void onFlushed(qint64 commitCount, int error);

    SQLiteDatabase *m_database;
    // Active exactly while this turn's transaction is open.
    QTimer *m_commitTimer;
    std::unique_ptr<WalFlusher> m_walFlusher;
    qint64 m_commitCount = 0;
    qint64 m_reportedCount = 0;
    // Commits that failed and wait for the flushes of earlier ones, in order.
    QList<qint64> m_failedCommits;
};

} // namespace storage_impl
