#pragma once

#include "FlatSet.h"
#include "UnreadTextMessagesSummary.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>

class Storage;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl {

// For each user asked about, the unread message ids per room, kept current
// from the message writes and read marks. A room the user joined or left is
// read again, alone, when his summary is next asked for.
class UnreadTextMessagesSummaryCache
{
public:
    // dao loads a user on a miss; storage answers who belongs to a room.
    UnreadTextMessagesSummaryCache(TextMessageDao *dao, Storage *storage);

    UnreadTextMessagesSummary summary(qint64 userId);

    void onTextMessageInserted(const TextMessage &textMessage);
    void onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage);
    void onTextMessageDeleted(const TextMessage &textMessage);
    void onTextMessagesMarkedAsRead(qint64 readerUserId, const FlatSet<qint64> &textMessageIds);
    void onTextMessagesInRoomMarkedAsRead(qint64 readerUserId, qint64 roomId);
    void onUserToRoomRelationChanged(qint64 userId, qint64 roomId);

    void clear()
    {
        m_roomsByUserId.clear();
        m_roomsToReadByUserId.clear();
    }
    qsizetype size() const { return m_roomsByUserId.size(); }

    // One summary blob per user; false leaves the cache as it was.
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray &bytes);

private:
    static constexpr qsizetype MaxRoomsToRead = 64;
    using UnreadByRoomId = QMap<qint64, FlatSet<qint64>>;

    TextMessageDao *m_dao;
    Storage *m_storage;
    QHash<qint64, UnreadByRoomId> m_roomsByUserId;
    // Rooms whose membership changed since the user's summary was complete.
    QHash<qint64, QSet<qint64>> m_roomsToReadByUserId;
};

} // namespace storage_cache_impl
