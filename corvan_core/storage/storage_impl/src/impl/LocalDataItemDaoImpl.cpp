/*
 * Stores typed blobs in a SQLite table and makes the database itself discard those of type
 * StorageCache when other data changes. Saving such an item puts triggers on the other tables; the
 * first row inserted, deleted or updated there deletes the StorageCache items, so a cache still
 * present has seen no later change to those tables. Deleting the type as a whole drops the
 * triggers again. Triggers are part of the schema, so they stay in force after the program
 * restarts.
 */
#include "LocalDataItemDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace local_data_item_dao_sql {
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, "
                               "DATA_TYPE INTEGER NOT NULL, DATA BLOB)";
constexpr SqlText InsertOrReplace{
    "INSERT OR REPLACE INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)"};
constexpr SqlText SelectById{"SELECT * FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?"};
constexpr SqlText SelectByDataType{"SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC"};
// Kept apart from SelectByDataType because it has a second placeholder. With the ascending order,
// the limit keeps the lowest ids.
constexpr SqlText SelectByDataTypeLimited{
    "SELECT * FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ? ORDER BY LOCAL_DATA_ITEM_ID ASC LIMIT ?"};
constexpr SqlText DeleteById{"DELETE FROM LOCAL_DATA_ITEM WHERE LOCAL_DATA_ITEM_ID = ?"};
constexpr SqlText DeleteByDataType{"DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ?"};
// LOCAL_DATA_ITEM is left out because a trigger on it would delete a cache item as soon as it was
// inserted. sqlite_stat1 is an internal table of SQLite, which allows no triggers on it.
constexpr SqlText SelectTableNames{"SELECT name FROM sqlite_schema WHERE type == 'table' and name != "
                                   "'LOCAL_DATA_ITEM' and name != 'sqlite_stat1'"};
// In this order for every table.
constexpr const char *TriggerOperations[] = {"INSERT", "DELETE", "UPDATE"};
} // namespace local_data_item_dao_sql

namespace storage_impl {

LocalDataItemDaoImpl::LocalDataItemDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(local_data_item_dao_sql::CreateTable));
    m_daoContext->createIndexes(QStringLiteral("LOCAL_DATA_ITEM"), {QStringLiteral("DATA_TYPE")});
}

qint64 LocalDataItemDaoImpl::nextLocalDataItemId()
{
    return m_daoContext->nextId(EntityType::LocalDataItem);
}

void LocalDataItemDaoImpl::insertOrReplaceLocalDataItem(const LocalDataItem &item)
{
    {
        // The inner block destroys the statement wrapper before createTriggers changes the schema.
        SQLiteStatementWrapper cursor(m_daoContext->statement(local_data_item_dao_sql::InsertOrReplace));
        cursor.bind(item.localDataItemId());
        cursor.bind(item.dataType().toInt());
        cursor.bind(item.data());
        cursor.exec();
    }
    // Comes after the insert and runs on each save of a cache item, so tables added since the
    // previous save get their triggers too.
    if (item.dataType() == LocalDataItemDataType::StorageCache)
        createTriggers();
}

LocalDataItem LocalDataItemDaoImpl::selectLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(local_data_item_dao_sql::SelectById));
    cursor.bind(localDataItemId);
    return cursor.nextRow() ? fromRow(&cursor) : LocalDataItem();
}

QList<LocalDataItem> LocalDataItemDaoImpl::selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType,
                                                                           int limit)
{
    // A limit of -1 means all items. The choice here and the bind below have to agree: a limit of
    // 5 selects the statement with two placeholders and binds the type, then 5, while -1 binds the
    // type alone.
    SQLiteStatementWrapper cursor(m_daoContext->statement(
        limit == -1 ? local_data_item_dao_sql::SelectByDataType : local_data_item_dao_sql::SelectByDataTypeLimited));
    cursor.bind(dataType.toInt());
    if (limit != -1)
        cursor.bind(limit);
    QList<LocalDataItem> items;
    while (cursor.nextRow())
        items.append(fromRow(&cursor));
    return items;
}

void LocalDataItemDaoImpl::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(local_data_item_dao_sql::DeleteById));
    cursor.bind(localDataItemId);
    cursor.exec();
}

void LocalDataItemDaoImpl::deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType)
{
    {
        SQLiteStatementWrapper cursor(m_daoContext->statement(local_data_item_dao_sql::DeleteByDataType));
        cursor.bind(dataType.toInt());
        cursor.exec();
    }
    // With no cache item left to discard, the triggers would only add work to writes on the other
    // tables. Deleting a single item by its id does not drop them.
    if (dataType == LocalDataItemDataType::StorageCache)
        dropTriggers();
}

LocalDataItem LocalDataItemDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const qint64 localDataItemId = cursor->columnInt64();
    const LocalDataItemDataType dataType = LocalDataItemDataType::fromInt(cursor->columnInt());
    const QByteArray data = cursor->columnByteArray();
    return LocalDataItem(localDataItemId, dataType, data);
}

// Gives ON_ATTACHMENT_ROW_INSERT for table ATTACHMENT and INSERT. Creating and dropping both build
// the name here; if they differed, DROP TRIGGER IF EXISTS would silently leave the trigger behind.
QString LocalDataItemDaoImpl::triggerName(const QString &table, const QString &operation)
{
    return QLatin1String("ON_") + table + QLatin1String("_ROW_") + operation;
}

// Collects the names into a list first, so the read of sqlite_schema is over before the callers
// create or drop triggers, which modifies that same table.
QStringList LocalDataItemDaoImpl::selectTableNames()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(local_data_item_dao_sql::SelectTableNames));
    QStringList names;
    while (cursor.nextRow())
        names.append(cursor.columnString());
    return names;
}

void LocalDataItemDaoImpl::createTrigger(const QString &table, const QString &operation)
{
    // The type number is written into the text because SQLite does not allow bound parameters
    // inside a trigger. The trigger fires per affected row, so a statement that matches no row
    // leaves the cache alone. IF NOT EXISTS makes repeated calls harmless, but also keeps an older
    // trigger of the same name unchanged.
    m_daoContext->exec(QLatin1String("CREATE TRIGGER IF NOT EXISTS ") + triggerName(table, operation)
                       + QLatin1String(" AFTER ") + operation + QLatin1String(" ON ") + table
                       + QLatin1String(" BEGIN DELETE FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = ")
                       + QString::number(LocalDataItemDataType(LocalDataItemDataType::StorageCache).toInt())
                       + QLatin1String(";END"));
}

void LocalDataItemDaoImpl::dropTrigger(const QString &table, const QString &operation)
{
    m_daoContext->exec(QLatin1String("DROP TRIGGER IF EXISTS ") + triggerName(table, operation));
}

void LocalDataItemDaoImpl::createTriggers()
{
    for (const QString &table : selectTableNames()) {
        for (const char *operation : local_data_item_dao_sql::TriggerOperations)
            createTrigger(table, QLatin1String(operation));
    }
}

// Walks the tables that exist now; a trigger on a table dropped in the meantime went with that
// table.
void LocalDataItemDaoImpl::dropTriggers()
{
    for (const QString &table : selectTableNames()) {
        for (const char *operation : local_data_item_dao_sql::TriggerOperations)
            dropTrigger(table, QLatin1String(operation));
    }
}

} // namespace storage_impl
