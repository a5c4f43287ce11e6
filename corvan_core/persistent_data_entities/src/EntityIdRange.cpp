/*
 * Stores an id range and formats it for logs; the bounds are kept as given, neither swapped nor
 * checked.
 */
#include "EntityIdRange.h"

#include "StringUtil.h"

EntityIdRange::EntityIdRange(qint64 firstEntityId, qint64 lastEntityId)
    : m_isNull(false)
    , m_firstEntityId(firstEntityId)
    , m_lastEntityId(lastEntityId)
{
}

QString EntityIdRange::toString() const
{
    // Ids 3 and 9 print as 3..9; the null range prints Null, which keeps it distinct from 0..0.
    const QString body = m_isNull ? QStringLiteral("Null")
                                  : QString::number(m_firstEntityId) + QStringLiteral("..")
                                        + QString::number(m_lastEntityId);
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("EntityIdRange::toString")) + QLatin1Char('[')
           + body + QLatin1Char(']');
}
