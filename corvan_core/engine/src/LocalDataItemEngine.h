#pragma once

#include "LocalDataItem.h"
#include "LocalDataItemDataType.h"

#include <QList>
#include <QObject>

// The read-time records the server keeps for itself. The storage cache's own
// snapshot item never passes through here.
class LocalDataItemEngine : public QObject
{
public:
    explicit LocalDataItemEngine(QObject *parent) : QObject(parent) {}

    // One item per started block of 100 ids.
    virtual void createTextMessagesReadTimestamps(const QList<qint64> &textMessageIds, qint64 readUtcMillis) = 0;
    // Ascending ids; a limit of -1 means all.
    virtual QList<LocalDataItem> localDataItemsByDataType(const LocalDataItemDataType &dataType, int limit) = 0;
    // A missing id is no error.
    virtual void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
};
