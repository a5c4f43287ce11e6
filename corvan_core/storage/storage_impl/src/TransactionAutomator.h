#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;
class SQLiteDatabase;

namespace storage_impl {

class WalFlusher;

// Wraps the writes of one event-loop turn in one transaction: the first write
// of a turn begins it, a zero-interval timer commits it once control is back
// in the event loop. With the log flushed in the background, the COMMIT
// returns before the disk has the turn, and the turn counts as stored once a
// later flush reports it. Each transaction has a number, one above the
// previous one's, by which it is opened, committed and reported. Main
// thread only.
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
    // With the log flushed in the background: the hook runs on the flushing
    // thread as soon as the transactions up to a number are committed and on
    // disk, before transactionStored reports them here; see
    // Storage::setWriteStoredHook. Ignored otherwise.
    void setStoredHook(std::function<bool(qint64 lastTransaction)> hook);

    // The number of the last transaction opened, 0 before the first.
    qint64 lastOpenedTransaction() const { return m_lastOpened; }
    // The number of the last transaction reported stored or lost; every
    // one before it is reported too.
    qint64 lastReportedTransaction() const { return m_lastReported; }

signals:
    void transactionOpened(qint64 transaction);
    // The COMMIT ran; when it failed, SQLite may have rolled the turn back.
    void transactionEnded(bool isCommitted);
    // The transaction's COMMIT failed and SQLite rolled it back: what is read
    // from here on holds none of its writes. Ahead of transactionEnded.
    void transactionRolledBack(qint64 transaction);
    // The turn is on disk; one per transaction, in the order of their
    // numbers. isStored is false when its COMMIT or its flush failed.
    void transactionStored(qint64 transaction, bool isStored);

private:
    void store(qint64 transaction, bool isCommitted);
    // Reports the flushes whose reports the hook let wait.
    void reportHeldFlushes();
    void onFlushed(qint64 lastTransaction, int error);

    SQLiteDatabase *m_database;
    // Active exactly while this turn's transaction is open.
    QTimer *m_commitTimer;
    std::unique_ptr<WalFlusher> m_walFlusher;
    qint64 m_lastOpened = 0;
    qint64 m_lastCommitted = 0;
    qint64 m_lastReported = 0;
    // Transactions whose COMMIT failed and that wait for the flushes of
    // earlier ones, in order.
    QList<qint64> m_failedTransactions;
};

} // namespace storage_impl
