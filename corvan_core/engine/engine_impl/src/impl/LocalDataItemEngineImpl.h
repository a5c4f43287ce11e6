/*
 * Declares the storage-backed engine for local data items. One createTextMessagesReadTimestamps
 * call may create several items and so emit several events.
 */
#pragma once

#include "EngineEvent.h"
#include "LocalDataItemEngine.h"

class Engine;
class Storage;

namespace engine_impl {

class LocalDataItemEngineImpl : public LocalDataItemEngine
{
    Q_OBJECT

public:
    LocalDataItemEngineImpl(Storage *storage, Engine *engine);

    void createTextMessagesReadTimestamps(const QList<qint64> &textMessageIds, qint64 readUtcMillis) override;
    QList<LocalDataItem> localDataItemsByDataType(const LocalDataItemDataType &dataType, int limit) override;
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;

signals:
    // Emitted once per item created or deleted, after the table was changed.
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
