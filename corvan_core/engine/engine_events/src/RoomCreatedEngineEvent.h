#pragma once

#include "EngineEvent.h"

// A room was stored with its first members.
class RoomCreatedEngineEvent : public EngineEvent
{
public:
    RoomCreatedEngineEvent(qint64 roomId)
        : EngineEvent(EngineEventType::RoomCreated)
        , m_roomId(roomId)
    {
    }

    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_roomId;
};
