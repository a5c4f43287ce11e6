#include "TransactionAutomator.h"

#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "WalFlusher.h"

#include <QDebug>
#include <QTimer>

#include <sqlite3.h>

namespace storage_impl {

TransactionAutomator::TransactionAutomator(SQLiteDatabase *database)
    : m_database(database)
    , m_commitTimer(new QTimer(this))
{
    m_commitTimer->setSingleShot(true);
    m_commitTimer->setInterval(0);
    // A turn that writes hears of the flushes nothing waited for.
    connect(m_commitTimer, &QTimer::timeout, this, [this] {
        commit();
        reportHeldFlushes();
    });
}

TransactionAutomator::~TransactionAutomator()
{
    if (m_commitTimer->isActive()) {
        m_commitTimer->stop();
        try {
            commit();
        } catch (const DataLayerException &exception) {
            qCritical().noquote() << exception.toString();
        }
    }
    if (m_walFlusher)
        onFlushed(m_lastOpened, m_walFlusher->stop());
}

void TransactionAutomator::ensureTransaction()
{
    if (m_commitTimer->isActive()) {
        // SQLite rolls the whole transaction back on a full disk or an I/O
        // error (or BEGIN failed): a later write of the turn would commit
        // alone, stored while the turn's COMMIT reports it failed.
        if (m_database->isAutocommit())
            throw DataLayerException(QStringLiteral("TransactionAutomator::ensureTransaction"),
                                     QStringLiteral("The transaction of this turn was rolled back"));
        return;
    }
    // Started first, so a failing BEGIN still leaves a COMMIT for the end of the turn.
    m_commitTimer->start();
    emit transactionOpened(++m_lastOpened);
    // A COMMIT that failed (a busy database) leaves its transaction open; BEGIN
    // would then fail and lose this write. This turn's COMMIT ends both.
    if (m_database->isAutocommit())
        m_database->exec(QStringLiteral("BEGIN TRANSACTION"));
}

void TransactionAutomator::commit()
{
    // A COMMIT outside the turn's transaction gets a number of its own, so
    // that its report never stands for a transaction opened later.
    const qint64 transaction = m_lastOpened > m_lastCommitted ? m_lastOpened : ++m_lastOpened;
    m_lastCommitted = transaction;
    try {
        m_database->exec(QStringLiteral("COMMIT"));
    } catch (const DataLayerException &) {
        // A busy database leaves the transaction open, with its writes.
        if (m_database->isAutocommit())
            emit transactionRolledBack(transaction);
        emit transactionEnded(false);
        store(transaction, false);
        throw;
    }
    emit transactionEnded(true);
    store(transaction, true);
}

bool TransactionAutomator::flushLogInBackground(const QString &walFilePath)
{
    auto flusher = std::make_unique<WalFlusher>(walFilePath);
    if (!flusher->isOpen())
        return false;
    connect(flusher.get(), &WalFlusher::flushed, this, &TransactionAutomator::onFlushed);
    m_walFlusher = std::move(flusher);
    return true;
}

void TransactionAutomator::setStoredHook(std::function<bool(qint64 lastTransaction)> hook)
{
    if (m_walFlusher)
        m_walFlusher->setStoredHook(std::move(hook));
}

void TransactionAutomator::store(qint64 transaction, bool isCommitted)
{
    if (!m_walFlusher) {
        m_lastReported = transaction;
        emit transactionStored(transaction, isCommitted);
        return;
    }
    // Reported in order behind the flushes of the transactions before it.
    if (!isCommitted)
        m_failedTransactions.append(transaction);
    m_walFlusher->requestFlush(transaction, isCommitted);
}

void TransactionAutomator::reportHeldFlushes()
{
    if (!m_walFlusher)
        return;
    if (const qint64 held = m_walFlusher->takeHeldReport(); held > 0)
        onFlushed(held, 0);
}

void TransactionAutomator::onFlushed(qint64 lastTransaction, int error)
{
    // Only what was committed: an open transaction waits for its own COMMIT.
    lastTransaction = qMin(lastTransaction, m_lastCommitted);
    if (error != 0 && lastTransaction > m_lastReported)
        qCritical().noquote() << "Cannot flush the database's log to disk:" << sqlite3_errstr(error)
                              << "- every write fails until the server starts again";
    while (m_lastReported < lastTransaction) {
        const qint64 transaction = ++m_lastReported;
        const bool isFailed = !m_failedTransactions.isEmpty() && m_failedTransactions.first() == transaction;
        if (isFailed)
            m_failedTransactions.removeFirst();
        emit transactionStored(transaction, error == 0 && !isFailed);
        // Whatever waited for it has heard that it is lost.
        if (isFailed && m_walFlusher)
            m_walFlusher->settleFailedCommit(transaction);
    }
}

} // namespace storage_impl
