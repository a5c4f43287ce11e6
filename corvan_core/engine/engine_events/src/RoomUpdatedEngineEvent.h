/*
 * Carries only the room's id, with no old or new state; a subscriber has to fetch the room itself.
 */
#pragma once

#include "EngineEvent.h"

// A room was written again.
class RoomUpdatedEngineEvent : public EngineEvent
{
public:
    RoomUpdatedEngineEvent(qint64 roomId)
        : EngineEvent(EngineEventType::RoomUpdated)
        , m_roomId(roomId)
    {
    }

    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_roomId;
};
