/*
 * Gives the DAOs one way to the database: constant texts go through the statement cache, while DDL
 * and texts built at run time go to the connection the cache holds. Ids come from the shared
 * counter.
 */
#include "DaoContext.h"

#include "EntityIdCounter.h"
#include "SQLiteDatabase.h"
#include "SqlStatementCache.h"

DaoContext::DaoContext(SqlStatementCache *statementCache, EntityIdCounter *entityIdCounter)
    : m_statementCache(statementCache)
    , m_entityIdCounter(entityIdCounter)
{
}

SQLiteStatement *DaoContext::statement(SqlText sql)
{
    return m_statementCache->statement(sql);
}

void DaoContext::exec(const QString &sql)
{
    m_statementCache->database()->exec(sql);
}

SQLiteDatabase *DaoContext::database() const
{
    return m_statementCache->database();
}

void DaoContext::createIndexes(const QString &tableName, const QStringList &columnNames)
{
    for (const QString &column : columnNames) {
        // Identifiers cannot be bound as parameters, so the names are spliced in unquoted and must
        // be valid SQL names. IF NOT EXISTS lets this run at each start.
        exec(QLatin1String("CREATE INDEX IF NOT EXISTS IDX_") + tableName + QLatin1Char('_') + column
             + QLatin1String(" ON ") + tableName + QLatin1Char('(') + column + QLatin1Char(')'));
    }
}

void DaoContext::createCompoundIndex(const QString &tableName, const QStringList &columnNames)
{
    exec(QLatin1String("CREATE INDEX IF NOT EXISTS IDX_") + tableName + QLatin1Char('_')
         + columnNames.join(QLatin1Char('_')) + QLatin1String(" ON ") + tableName + QLatin1Char('(')
         + columnNames.join(QLatin1String(", ")) + QLatin1Char(')'));
}

qint64 DaoContext::nextId(EntityType type)
{
    return m_entityIdCounter->nextId(type);
}

QString DaoContext::idList(const FlatSet<qint64> &ids)
{
    QString text;
    for (const qint64 id : ids.list()) {
        // Empty text means no id was written yet, so the ids 1 and 2 give "1,2" without a leading
        // comma.
        if (!text.isEmpty())
            text.append(QLatin1Char(','));
        text.append(QString::number(id));
    }
    return text;
}
