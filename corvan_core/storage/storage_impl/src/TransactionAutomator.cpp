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
    connect(m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commit, Qt::DirectConnection);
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
        onFlushed(m_commitCount, m_walFlusher->stop());
}

void TransactionAutomator::ensureTransaction()
{
    if (m_commitTimer->isActive())
        return;
    // Started first, so a failing BEGIN still leaves a COMMIT for the end of the turn.
    m_commitTimer->start();
    emit transactionOpened();
    // A COMMIT that failed (a busy database) leaves its transaction open; BEGIN
    // would then fail and lose this write. This turn's COMMIT ends both.
    if (m_database->isAutocommit())
        m_database->exec(QStringLiteral("BEGIN TRANSACTION"));
}

void TransactionAutomator::commit()
{
    const qint64 commit = ++m_commitCount;
    try {
        m_database->exec(QStringLiteral("COMMIT"));
    } catch (const DataLayerException &) {
        emit transactionEnded(false);
        store(commit, false);
        throw;
    }
    emit transactionEnded(true);
    store(commit, true);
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

void TransactionAutomator::store(qint64 commit, bool isCommitted)
{
    if (!m_walFlusher) {
        m_reportedCount = commit;
        emit transactionStored(isCommitted);
        return;
    }
    // Reported in order behind the flushes of the commits before it.
    if (!isCommitted)
        m_failedCommits.append(commit);
    m_walFlusher->requestFlush(commit);
}

void TransactionAutomator::onFlushed(qint64 commitCount, int error)
{
    if (error != 0 && commitCount > m_reportedCount)
        qCritical().noquote() << "Cannot flush the database's log to disk:" << sqlite3_errstr(error);
    while (m_reportedCount < commitCount) {
        const qint64 commit = ++m_reportedCount;
        const bool isFailed = !m_failedCommits.isEmpty() && m_failedCommits.first() == commit;
        if (isFailed)
            m_failedCommits.removeFirst();
        emit transactionStored(error == 0 && !isFailed);
    }
}

} // namespace storage_impl
