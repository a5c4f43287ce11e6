#pragma once

#include "EntityType.h"

#include <QtGlobal>

class SqlStatementCache;

// Draws ids from table ID_COUNTER: per entity type from 1 upwards, never
// handed out twice, even after deletions.
class EntityIdCounter
{
public:
    // Creates table ID_COUNTER when missing.
    explicit EntityIdCounter(SqlStatementCache *statementCache);

    // Advances the counter inside the turn's transaction.
    qint64 nextId(EntityType type);

private:
    SqlStatementCache *m_statementCache;
};
