#pragma once

#include "LocalDataItemDao.h"

#include <QString>

namespace storage_cache_impl {

// Read timestamps and the cache snapshot are read seldom: nothing is kept,
// every operation goes to the table, guards of the snapshot row included.
class LocalDataItemCache : public LocalDataItemDao
{
public:
    explicit LocalDataItemCache(LocalDataItemDao *dao);

    qint64 nextLocalDataItemId() override;
    void insertOrReplaceLocalDataItem(const LocalDataItem &item) override;
    LocalDataItem selectLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    QList<LocalDataItem> selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType, int limit) override;
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    void deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType) override;

    void clear() {}
    QString toString() const;

private:
    LocalDataItemDao *m_dao;
};

} // namespace storage_cache_impl
