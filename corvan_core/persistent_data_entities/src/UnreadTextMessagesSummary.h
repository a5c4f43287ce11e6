#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QMap>

// For one user, the ids of the messages not yet read, per room.
class UnreadTextMessagesSummary
{
public:
    UnreadTextMessagesSummary() = default;
    UnreadTextMessagesSummary(qint64 userId, const QMap<qint64, FlatSet<qint64>> &unreadTextMessageIdsByRoomId);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QMap<qint64, FlatSet<qint64>> &unreadTextMessageIdsByRoomId() const { return m_unreadTextMessageIdsByRoomId; }

    // 0 for a room without an entry.
    qint32 unreadCountInRoom(qint64 roomId) const;

    // User id, then pairs of room id and message ids up to the end; empty
    // for the null summary. An unreadable blob is logged and reads as null.
    static UnreadTextMessagesSummary fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QMap<qint64, FlatSet<qint64>> m_unreadTextMessageIdsByRoomId;
};
