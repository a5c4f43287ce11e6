/*
 * Prepares each SQL text on first use and hands out the same statement afterwards, making sure a
 * transaction is open before a writing text is returned.
 */
#include "SqlStatementCache.h"

#include "SQLiteStatement.h"
#include "TransactionAutomator.h"

SqlStatementCache::SqlStatementCache(SQLiteDatabase *database)
    : m_database(database)
    , m_transactionAutomator(std::make_unique<storage_impl::TransactionAutomator>(database))
{
}

SqlStatementCache::~SqlStatementCache()
{
    m_transactionAutomator.reset();
    m_statements.clear();
}

SQLiteStatement *SqlStatementCache::statement(SqlText sql)
{
    // Comes before the lookup, so a statement already cached opens a transaction too.
    if (!sql.isSelect())
        m_transactionAutomator->ensureTransaction();
    // The key is the pointer, so the lookup compares addresses, not characters.
    auto found = m_statements.find(sql.text());
    if (found != m_statements.end())
        return found->second.get();
    // Prepared before it is stored, so a failing text leaves nothing behind.
    auto prepared = std::make_unique<SQLiteStatement>(sql.toString(), m_database);
    return m_statements.emplace(sql.text(), std::move(prepared)).first->second.get();
}
