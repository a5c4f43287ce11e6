/*
 * Carries what subscribers can no longer look up once the room is gone: the ids of its deleted
 * attachments and the users who must hear of it.
 */
#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

#include <QList>

// A room was deleted with its messages, attachments and memberships.
class RoomDeletedEngineEvent : public EngineEvent
{
public:
    // Both collections have to be gathered before the deletion, because the memberships and
    // attachments are removed along with the room.
    RoomDeletedEngineEvent(qint64 roomId, const QList<qint64> &deletedAttachmentIds,
                           const FlatSet<qint64> &usersToNotify)
        : EngineEvent(EngineEventType::RoomDeleted)
        , m_roomId(roomId)
        , m_deletedAttachmentIds(deletedAttachmentIds)
        , m_usersToNotify(usersToNotify)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const QList<qint64> &deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64> &usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_roomId;
    QList<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};
