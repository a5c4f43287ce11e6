/*
 * Carries the two ids of an ended membership along with the users to notify about it.
 */
#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

// A user left a room; usersToNotify were asked for before the deletion.
class UserToRoomRelationDeletedEngineEvent : public EngineEvent
{
public:
    UserToRoomRelationDeletedEngineEvent(qint64 userId, qint64 roomId, const FlatSet<qint64> &usersToNotify)
        : EngineEvent(EngineEventType::UserToRoomRelationDeleted)
        , m_userId(userId)
        , m_roomId(roomId)
        , m_usersToNotify(usersToNotify)
    {
    }

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_userId;
    qint64 m_roomId;
    // Held by value, so the caller's set may change or go away while the event lives.
    FlatSet<qint64> m_usersToNotify;
};
