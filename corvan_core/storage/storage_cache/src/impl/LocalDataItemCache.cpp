/*
 * Forwards each data operation unchanged to the wrapped dao and holds no copy of an item. It has
 * the dao's own interface, so it can stand in the dao's place, and a read returns whatever the dao
 * returns at that moment. With no state to invalidate, clear() has nothing to do. The dao is held
 * by plain pointer and must outlive this object.
 */
#include "LocalDataItemCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

LocalDataItemCache::LocalDataItemCache(LocalDataItemDao *dao)
    : m_dao(dao)
{
}

qint64 LocalDataItemCache::nextLocalDataItemId()
{
    return m_dao->nextLocalDataItemId();
}

void LocalDataItemCache::insertOrReplaceLocalDataItem(const LocalDataItem &item)
{
    m_dao->insertOrReplaceLocalDataItem(item);
}

LocalDataItem LocalDataItemCache::selectLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    return m_dao->selectLocalDataItemByLocalDataItemId(localDataItemId);
}

QList<LocalDataItem> LocalDataItemCache::selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType,
                                                                         int limit)
{
    return m_dao->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemCache::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    m_dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
}

void LocalDataItemCache::deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType)
{
    m_dao->deleteLocalDataItemsByDataType(dataType);
}

// The text is fixed because there is no cached content to count.
QString LocalDataItemCache::toString() const
{
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::LocalDataItemCache::toString"))
           + QLatin1String("[Empty]");
}

} // namespace storage_cache_impl
