#pragma once

#include "SqlText.h"

#include <memory>
#include <unordered_map>

class SQLiteDatabase;
class SQLiteStatement;

namespace storage_impl {
class TransactionAutomator;
}

// One prepared statement per constant SQL text for the life of the storage.
// Fetching a text that does not begin with "SELECT " opens the turn's transaction.
class SqlStatementCache
{
public:
    explicit SqlStatementCache(SQLiteDatabase *database);
    // Commits a pending transaction, then finalizes every statement.
    ~SqlStatementCache();

    SqlStatementCache(const SqlStatementCache &) = delete;
    SqlStatementCache &operator=(const SqlStatementCache &) = delete;

    // Stays owned by the cache. Wrap it in a cursor for one call.
    SQLiteStatement *statement(SqlText sql);
    SQLiteDatabase *database() const { return m_database; }
    storage_impl::TransactionAutomator *transactionAutomator() const { return m_transactionAutomator.get(); }

private:
    SQLiteDatabase *m_database;
    std::unordered_map<const char *, std::unique_ptr<SQLiteStatement>> m_statements;
    // Declared last: destroyed (committing) before the statements are finalized.
    std::unique_ptr<storage_impl::TransactionAutomator> m_transactionAutomator;
};
