#pragma once

#include <QObject>

class QTimer;
class SQLiteDatabase;

namespace storage_impl {

// Wraps the writes of one event-loop turn in one transaction: the first write
// of a turn begins it, a zero-interval timer commits it once control is back
// in the event loop. Main thread only.
class TransactionAutomator : public QObject
{
    Q_OBJECT

public:
    explicit TransactionAutomator(SQLiteDatabase *database);
    // Commits a transaction that is still open; a failure is logged, not raised.
    ~TransactionAutomator() override;

    void ensureTransaction();
    void commit();

signals:
    void transactionOpened();
    void transactionEnded(bool isCommitted);

private:
    SQLiteDatabase *m_database;
    // Active exactly while this turn's transaction is open.
    QTimer *m_commitTimer;
};

} // namespace storage_impl
