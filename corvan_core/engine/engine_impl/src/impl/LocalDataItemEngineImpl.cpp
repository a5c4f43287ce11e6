#include "LocalDataItemEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

LocalDataItemEngineImpl::LocalDataItemEngineImpl(Storage *storage, Engine *engine)
    : LocalDataItemEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void LocalDataItemEngineImpl::createTextMessagesReadTimestamps(const QList<qint64> &, qint64)
{
    qCritical() << "Not implemented yet";
}

QList<LocalDataItem> LocalDataItemEngineImpl::localDataItemsByDataType(const LocalDataItemDataType &, int)
{
    qCritical() << "Not implemented yet";
    return QList<LocalDataItem>();
}

void LocalDataItemEngineImpl::deleteLocalDataItemByLocalDataItemId(qint64)
{
    qCritical() << "Not implemented yet";
}

} // namespace engine_impl
