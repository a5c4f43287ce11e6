#include "UnreadTextMessagesSummaryCache.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "Storage.h"
#include "TextMessage.h"
#include "TextMessageDao.h"
#include "UserToRoomRelationDao.h"

#include <QDebug>

namespace storage_cache_impl {

UnreadTextMessagesSummaryCache::UnreadTextMessagesSummaryCache(TextMessageDao *dao, Storage *storage)
    : m_dao(dao)
    , m_storage(storage)
{
}

UnreadTextMessagesSummary UnreadTextMessagesSummaryCache::summary(qint64 userId)
{
    auto entry = m_roomsByUserId.find(userId);
    if (entry == m_roomsByUserId.end()) {
        const UnreadTextMessagesSummary loaded = m_dao->selectUnreadTextMessagesSummaryByUserId(userId);
        entry = m_roomsByUserId.insert(userId, loaded.unreadTextMessageIdsByRoomId());
    }
    const QSet<qint64> roomsToRead = m_roomsToReadByUserId.take(userId);
    for (qint64 roomId : roomsToRead) {
        if (m_storage->userToRoomRelationDao()->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull())
            continue;
        const FlatSet<qint64> unread = m_dao->selectUnreadTextMessageIdsByRoomId(roomId, userId);
        if (!unread.list().isEmpty())
            entry->insert(roomId, unread);
    }
    return UnreadTextMessagesSummary(userId, *entry);
}

void UnreadTextMessagesSummaryCache::onTextMessageInserted(const TextMessage &textMessage)
{
    if (m_roomsByUserId.isEmpty())
        return;
    const qint64 roomId = textMessage.roomId();
    const qint64 textMessageId = textMessage.textMessageId();
    const TextMessageReadTimestamps readTimestamps = textMessage.properties().textMessageReadTimestamps();
    const FlatSet<qint64> memberIds =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    for (qint64 userId : memberIds.list()) {
        const auto entry = m_roomsByUserId.find(userId);
        if (entry == m_roomsByUserId.end())
            continue;
        if (readTimestamps.contains(userId)) {
            const auto room = entry->find(roomId);
            if (room != entry->end() && room->remove(textMessageId) && room->list().isEmpty())
                entry->erase(room);
        } else {
            (*entry)[roomId].insert(textMessageId);
        }
    }
}

void UnreadTextMessagesSummaryCache::onTextMessageUpdated(const TextMessage &textMessage,
                                                          const TextMessage &oldTextMessage)
{
    onTextMessageDeleted(oldTextMessage);
    onTextMessageInserted(textMessage);
}

void UnreadTextMessagesSummaryCache::onTextMessageDeleted(const TextMessage &textMessage)
{
    const qint64 roomId = textMessage.roomId();
    for (UnreadByRoomId &rooms : m_roomsByUserId) {
        const auto room = rooms.find(roomId);
        if (room != rooms.end() && room->remove(textMessage.textMessageId()) && room->list().isEmpty())
            rooms.erase(room);
    }
}

void UnreadTextMessagesSummaryCache::onTextMessagesMarkedAsRead(qint64 readerUserId,
                                                                const FlatSet<qint64> &textMessageIds)
{
    const auto entry = m_roomsByUserId.find(readerUserId);
    if (entry == m_roomsByUserId.end())
        return;
    for (auto room = entry->begin(); room != entry->end();) {
        for (qint64 textMessageId : textMessageIds.list())
            room->remove(textMessageId);
        room = room->list().isEmpty() ? entry->erase(room) : std::next(room);
    }
}

void UnreadTextMessagesSummaryCache::onTextMessagesInRoomMarkedAsRead(qint64 readerUserId, qint64 roomId)
{
    const auto entry = m_roomsByUserId.find(readerUserId);
    if (entry != m_roomsByUserId.end())
        entry->remove(roomId);
}

void UnreadTextMessagesSummaryCache::onUserToRoomRelationChanged(qint64 userId, qint64 roomId)
{
    // Only the room joined or left changes. It is read when asked for: a
    // request that adds the user to many rooms reads none of them, and a
    // later one reads those rooms alone, not every room of the user. Past a
    // few rooms one read of all his rooms costs less than one read each.
    const auto entry = m_roomsByUserId.find(userId);
    if (entry == m_roomsByUserId.end())
        return;
    QSet<qint64> &roomsToRead = m_roomsToReadByUserId[userId];
    if (roomsToRead.size() >= MaxRoomsToRead) {
        m_roomsByUserId.erase(entry);
        m_roomsToReadByUserId.remove(userId);
        return;
    }
    entry->remove(roomId);
    roomsToRead.insert(roomId);
}

QByteArray UnreadTextMessagesSummaryCache::toByteArray() const
{
    ArgList args;
    for (auto entry = m_roomsByUserId.cbegin(); entry != m_roomsByUserId.cend(); ++entry) {
        // A summary with rooms still to read is loaded whole after the start.
        if (!m_roomsToReadByUserId.contains(entry.key()))
            args.appendByteArray(UnreadTextMessagesSummary(entry.key(), entry.value()).toByteArray());
    }
    return args.bytes();
}

bool UnreadTextMessagesSummaryCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    QHash<qint64, UnreadByRoomId> roomsByUserId;
    while (reader.hasNext()) {
        const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(reader.readByteArray());
        if (summary.isNull())
            return false;
        roomsByUserId.insert(summary.userId(), summary.unreadTextMessageIdsByRoomId());
    }
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    m_roomsByUserId = roomsByUserId;
    m_roomsToReadByUserId.clear();
    return true;
}

} // namespace storage_cache_impl
