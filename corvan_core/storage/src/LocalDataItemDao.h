#pragma once

#include "LocalDataItem.h"
#include "LocalDataItemDataType.h"

#include <QList>

// The rows of table LOCAL_DATA_ITEM: typed blobs the server keeps for itself.
// While a StorageCache item is stored, any write to another table deletes it.
class LocalDataItemDao
{
public:
    virtual ~LocalDataItemDao() = default;

    // The next id from the local data item counter, never handed out twice.
    virtual qint64 nextLocalDataItemId() = 0;
    // A StorageCache item also sets up the guards that delete it on the next
    // write to any other table.
    virtual void insertOrReplaceLocalDataItem(const LocalDataItem &item) = 0;
    // The null LocalDataItem when no row matches.
    virtual LocalDataItem selectLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
    // Ascending by id; limit -1 for all of them.
    virtual QList<LocalDataItem> selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType, int limit) = 0;
    virtual void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
    // For StorageCache also removes the guards.
    virtual void deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType) = 0;
};
