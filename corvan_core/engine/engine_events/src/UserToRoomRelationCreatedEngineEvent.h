/*
 * Carries only the user id and the room id of a new membership, so a subscriber that needs more of
 * the relation has to look it up.
 */
#pragma once

#include "EngineEvent.h"

// A user became a member of a room.
class UserToRoomRelationCreatedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationCreatedEngineEvent(qint64 userId, qint64 roomId)
        : EngineEvent(EngineEventType::UserToRoomRelationCreated)
        , m_userId(userId)
        , m_roomId(roomId)
    {
    }

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

    QString toString() const override;

private:
    qint64 m_userId;
    qint64 m_roomId;
};
