#pragma once

#include "EntityType.h"
#include "FlatSet.h"
#include "SqlText.h"

#include <QString>
#include <QStringList>

class EntityIdCounter;
class SQLiteDatabase;
class SQLiteStatement;
class SqlStatementCache;

// What every DAO implementation shares: the statement cache, the id counter
// and the connection. Owns nothing.
class DaoContext
{
public:
    DaoContext(SqlStatementCache *statementCache, EntityIdCounter *entityIdCounter);

    // A cached statement for a constant text; wrap it in a cursor for one call.
    SQLiteStatement *statement(SqlText sql);
    // Runs DDL directly on the connection: outside the cache, opening no transaction.
    void exec(const QString &sql);
    // For texts built at run time (id lists), run on a cursor of their own.
    SQLiteDatabase *database() const;
    // One index "IDX_<table>_<column>" per column, in list order.
    void createIndexes(const QString &tableName, const QStringList &columnNames);
    // One index "IDX_<table>_<column>_<column>..." over the columns in list order.
    void createCompoundIndex(const QString &tableName, const QStringList &columnNames);
    qint64 nextId(EntityType type);

    // The ids ascending, in decimal, joined by "," without blanks: the inside
    // of an "IN (...)" list. Empty for no ids, which SQLite accepts and which
    // matches no row.
    static QString idList(const FlatSet<qint64> &ids);

private:
    SqlStatementCache *m_statementCache;
    EntityIdCounter *m_entityIdCounter;
};
