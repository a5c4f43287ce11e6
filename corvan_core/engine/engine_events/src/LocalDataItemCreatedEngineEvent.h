/*
 * Carries a copy of the stored item, so subscribers can read it without a lookup; toString
 * includes the item's own text form.
 */
#pragma once

#include "EngineEvent.h"
#include "LocalDataItem.h"

// A local data item was stored.
class LocalDataItemCreatedEngineEvent : public EngineEvent
{
public:
    LocalDataItemCreatedEngineEvent(const LocalDataItem &localDataItem)
        : EngineEvent(EngineEventType::LocalDataItemCreated)
        , m_localDataItem(localDataItem)
    {
    }

    const LocalDataItem &localDataItem() const { return m_localDataItem; }

    QString toString() const override;

private:
    LocalDataItem m_localDataItem;
};
