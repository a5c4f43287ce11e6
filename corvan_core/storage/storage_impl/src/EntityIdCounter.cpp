/*
 * Keeps the next free id of each entity type in a table row, so the sequence continues after a
 * restart. nextId reads the row, then either advances it or creates it.
 */
#include "EntityIdCounter.h"

#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "SqlStatementCache.h"

namespace entity_id_counter_sql {
constexpr SqlText SelectNextId{"SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = ?"};
constexpr SqlText UpdateNextId{"UPDATE ID_COUNTER SET NEXT_ENTITY_ID = ? WHERE ENTITY_TYPE = ?"};
constexpr SqlText InsertCounter{"INSERT INTO ID_COUNTER VALUES (?, ?)"};
} // namespace entity_id_counter_sql

EntityIdCounter::EntityIdCounter(SqlStatementCache *statementCache)
    : m_statementCache(statementCache)
{
    m_statementCache->database()->exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)"));
}

qint64 EntityIdCounter::nextId(EntityType type)
{
    using namespace entity_id_counter_sql;
    const int typeCode = int(type);
    qint64 id = 0;
    bool counted = false;
    {
        // The block ends the select's cursor before the same row is written.
        SQLiteStatementWrapper select(m_statementCache->statement(SelectNextId));
        select.bind(typeCode);
        counted = select.nextRow();
        if (counted)
            id = select.columnInt64();
    }
    if (counted) {
        SQLiteStatementWrapper update(m_statementCache->statement(UpdateNextId));
        // The row holds the id to hand out next: if it reads 7, then 7 is returned and 8 stored.
        update.bind(id + 1);
        update.bind(typeCode);
        update.exec();
        return id;
    }
    SQLiteStatementWrapper insert(m_statementCache->statement(InsertCounter));
    insert.bind(typeCode);
    // No row yet: this call hands out 1, so the counter starts at 2.
    insert.bind(qint64(2));
    insert.exec();
    return 1;
}
