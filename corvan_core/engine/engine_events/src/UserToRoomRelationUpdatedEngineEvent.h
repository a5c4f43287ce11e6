/*
 * Carries the user id and the room id of a rewritten membership without its old or new content, so
 * the event alone doesn't tell what changed.
 */
#pragma once

#include "EngineEvent.h"

// A membership was written again, changed or not.
class UserToRoomRelationUpdatedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationUpdatedEngineEvent(qint64 userId, qint64 roomId)
        : EngineEvent(EngineEventType::UserToRoomRelationUpdated)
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
