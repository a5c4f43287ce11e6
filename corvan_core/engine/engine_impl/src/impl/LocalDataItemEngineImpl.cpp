/*
 * Stores read timestamps of text messages as local data items, split into blocks, and lets callers
 * fetch items by type and delete them one at a time. Each created or deleted item is announced by
 * its own event after the table was changed.
 */
#include "LocalDataItemEngineImpl.h"

#include "Engine.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDao.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "Storage.h"

#include <QMap>

namespace engine_impl {

namespace {

// Ids per item: keeps each blob at most 1610 bytes however many messages
// one marking covers.
constexpr qsizetype LocalDataItemEngineImplBlockSize = 100;

} // namespace

LocalDataItemEngineImpl::LocalDataItemEngineImpl(Storage *storage, Engine *engine)
    : LocalDataItemEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void LocalDataItemEngineImpl::createTextMessagesReadTimestamps(const QList<qint64> &textMessageIds,
                                                               qint64 readUtcMillis)
{
    LocalDataItemDao *dao = m_storage->localDataItemDao();
    // For 250 ids the offsets are 0, 100 and 200, giving items of 100, 100 and 50 ids; mid()
    // shortens the last block. An empty list creates no item.
    for (qsizetype offset = 0; offset < textMessageIds.size(); offset += LocalDataItemEngineImplBlockSize) {
        // As a map, a block holds an id once even if the list repeats it there.
        QMap<qint64, qint64> readTimestamps;
        for (qint64 textMessageId : textMessageIds.mid(offset, LocalDataItemEngineImplBlockSize))
            readTimestamps.insert(textMessageId, readUtcMillis);
        LocalDataItem item(dao->nextLocalDataItemId(), LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
        item.setDataAsTextMessagesReadTimestamps(readTimestamps);
        dao->insertOrReplaceLocalDataItem(item);
        emit engineEvent(LocalDataItemCreatedEngineEvent(item));
    }
}

QList<LocalDataItem> LocalDataItemEngineImpl::localDataItemsByDataType(const LocalDataItemDataType &dataType, int limit)
{
    return m_storage->localDataItemDao()->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemEngineImpl::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    LocalDataItemDao *dao = m_storage->localDataItemDao();
    const LocalDataItem item = dao->selectLocalDataItemByLocalDataItemId(localDataItemId);
    // A missing item is no error here: the call ends without log or event, so deleting twice is
    // harmless.
    if (item.isNull())
        return;
    dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
    emit engineEvent(LocalDataItemDeletedEngineEvent(item));
}

} // namespace engine_impl
