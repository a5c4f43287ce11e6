/*
 * Holds modification times by id and cuts them into checksummed pages. Because the map iterates in
 * ascending id, equal contents and an equal page size give the same pages and digests. A changed
 * time alters the digest of its page, while an added id can also shift the entries of later pages.
 */
#include "EntityIdToLastModifiedMap.h"

#include "StringUtil.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>

EntityIdToLastModifiedMap::EntityIdToLastModifiedMap(const QMap<qint64, qint64> &lastModifiedUtcMillisByEntityId)
    : m_lastModifiedUtcMillisByEntityId(lastModifiedUtcMillisByEntityId)
{
}

void EntityIdToLastModifiedMap::insert(qint64 entityId, qint64 lastModifiedUtcMillis)
{
    m_lastModifiedUtcMillisByEntityId.insert(entityId, lastModifiedUtcMillis);
}

qint64 EntityIdToLastModifiedMap::value(qint64 entityId, qint64 defaultValue) const
{
    return m_lastModifiedUtcMillisByEntityId.value(entityId, defaultValue);
}

FlatSet<qint64> EntityIdToLastModifiedMap::entityIds() const
{
    // Map keys are already ascending and unique.
    return FlatSet<qint64>(m_lastModifiedUtcMillisByEntityId.keys());
}

EntityPageList EntityIdToLastModifiedMap::toEntityPageList(qint64 pageSize) const
{
    // With 0 the inner loop would not advance the iterator and the outer loop would not end.
    const qint64 entriesPerPage = qMax<qint64>(1, pageSize);
    EntityPageList pages;
    auto it = begin();
    while (it != end()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const qint64 firstEntityId = it.key();
        qint64 lastEntityId = firstEntityId;
        // Ids 3, 5 and 9 with a page size of 2 give the pages 3-5 and 9-9. The iterator is shared
        // with the outer loop, so the next page starts where this one stopped.
        for (qint64 i = 0; i < entriesPerPage && it != end(); ++i, ++it) {
            char record[16];
            // The fixed byte order makes the digest the same on every platform.
            qToLittleEndian(it.key(), record);
            qToLittleEndian(it.value(), record + 8);
            hash.addData(QByteArrayView(record, sizeof(record)));
            lastEntityId = it.key();
        }
        pages.append(EntityPage(firstEntityId, lastEntityId, hash.result()));
    }
    return pages;
}

QString EntityIdToLastModifiedMap::toString() const
{
    QStringList entries;
    entries.reserve(size());
    for (auto it = begin(); it != end(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("EntityIdToLastModifiedMap::toString"))
           + QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
