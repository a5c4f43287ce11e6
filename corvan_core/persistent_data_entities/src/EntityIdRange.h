#pragma once

#include <QString>

// An inclusive range of entity ids. A first id above the last one gives a
// range that contains nothing.
class EntityIdRange
{
public:
    EntityIdRange() = default;
    EntityIdRange(qint64 firstEntityId, qint64 lastEntityId);

    bool isNull() const { return m_isNull; }
    qint64 firstEntityId() const { return m_firstEntityId; }
    qint64 lastEntityId() const { return m_lastEntityId; }

    // Does not look at the null flag: the null range holds exactly the id 0.
    bool contains(qint64 entityId) const { return m_firstEntityId <= entityId && entityId <= m_lastEntityId; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_firstEntityId = 0;
    qint64 m_lastEntityId = 0;
};
