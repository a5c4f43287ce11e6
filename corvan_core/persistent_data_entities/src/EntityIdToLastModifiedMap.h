#pragma once

#include "EntityPageList.h"
#include "FlatSet.h"

#include <QMap>
#include <QString>

// Entity id to its last-modified time (UTC milliseconds), in ascending id.
// No null state.
class EntityIdToLastModifiedMap
{
public:
    using ConstIterator = QMap<qint64, qint64>::const_iterator;

    EntityIdToLastModifiedMap() = default;
    EntityIdToLastModifiedMap(const QMap<qint64, qint64> &lastModifiedUtcMillisByEntityId);

    // Inserts the entity's time or replaces it.
    void insert(qint64 entityId, qint64 lastModifiedUtcMillis);
    bool contains(qint64 entityId) const { return m_lastModifiedUtcMillisByEntityId.contains(entityId); }
    qint64 value(qint64 entityId, qint64 defaultValue = 0) const;
    qsizetype size() const { return m_lastModifiedUtcMillisByEntityId.size(); }
    bool isEmpty() const { return m_lastModifiedUtcMillisByEntityId.isEmpty(); }
    ConstIterator begin() const { return m_lastModifiedUtcMillisByEntityId.cbegin(); }
    ConstIterator end() const { return m_lastModifiedUtcMillisByEntityId.cend(); }

    FlatSet<qint64> entityIds() const;

    // Pages of pageSize entries (the last one may be shorter; a size below 1
    // counts as 1), each with the SHA-1 of its entries written back to back
    // as 16-byte records of id and time, both little-endian.
    EntityPageList toEntityPageList(qint64 pageSize) const;

    QString toString() const;

    friend bool operator==(const EntityIdToLastModifiedMap &, const EntityIdToLastModifiedMap &) = default;

private:
    QMap<qint64, qint64> m_lastModifiedUtcMillisByEntityId;
};
