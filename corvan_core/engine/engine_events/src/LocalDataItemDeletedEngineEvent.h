#pragma once

#include "EngineEvent.h"
#include "LocalDataItem.h"

// A local data item was deleted; it travels as it was.
class LocalDataItemDeletedEngineEvent : public EngineEvent
{
public:
    LocalDataItemDeletedEngineEvent(const LocalDataItem &localDataItem)
        : EngineEvent(EngineEventType::LocalDataItemDeleted)
        , m_localDataItem(localDataItem)
    {
    }

    const LocalDataItem &localDataItem() const { return m_localDataItem; }

    QString toString() const override;

private:
    LocalDataItem m_localDataItem;
};
