#include "TransactionAutomator.h"

#include "DataLayerException.h"
#include "SQLiteDatabase.h"

#include <QDebug>
#include <QTimer>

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
    if (!m_commitTimer->isActive())
        return;
    m_commitTimer->stop();
    try {
        commit();
    } catch (const DataLayerException &exception) {
        qCritical().noquote() << exception.toString();
    }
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
    try {
        m_database->exec(QStringLiteral("COMMIT"));
    } catch (const DataLayerException &) {
        emit transactionEnded(false);
        throw;
    }
    emit transactionEnded(true);
}

} // namespace storage_impl
