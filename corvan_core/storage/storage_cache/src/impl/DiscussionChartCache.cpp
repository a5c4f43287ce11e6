/*
 * Holds one chart per room, loaded when first asked for and then changed along with the message
 * writes reported to it. A room without a loaded chart is skipped, as chart() will read it from
 * the table later, and a change that cannot be followed drops the chart. The charts can be saved
 * to bytes and restored as a whole.
 */
#include "DiscussionChartCache.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "TextMessage.h"
#include "TextMessageDao.h"

#include <QDebug>

namespace storage_cache_impl {

DiscussionChartCache::DiscussionChartCache(TextMessageDao *dao)
    : m_dao(dao)
{
}

DiscussionChart DiscussionChartCache::chart(qint64 roomId)
{
    auto entry = m_chartsByRoomId.constFind(roomId);
    if (entry == m_chartsByRoomId.cend())
        entry = m_chartsByRoomId.insert(roomId, m_dao->selectDiscussionChartByRoomId(roomId));
    return *entry;
}

void DiscussionChartCache::onTextMessageInserted(const TextMessage &textMessage)
{
    insertInto(textMessage);
}

void DiscussionChartCache::onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage)
{
    // The old version leaves before the new one enters, which also covers a message that moves to
    // another room.
    const auto oldEntry = m_chartsByRoomId.find(oldTextMessage.roomId());
    if (oldEntry != m_chartsByRoomId.end())
        oldEntry->onTextMessageDeleted_usedByDiscussionChartCacheOnly(oldTextMessage);
    insertInto(textMessage);
}

void DiscussionChartCache::onTextMessageDeleted(const TextMessage &textMessage)
{
    const auto entry = m_chartsByRoomId.find(textMessage.roomId());
    if (entry != m_chartsByRoomId.end())
        entry->onTextMessageDeleted_usedByDiscussionChartCacheOnly(textMessage);
}

void DiscussionChartCache::insertInto(const TextMessage &textMessage)
{
    const auto entry = m_chartsByRoomId.find(textMessage.roomId());
    if (entry == m_chartsByRoomId.end())
        return;
    // The table files a reply under its parent but counts the parent as
    // top-level only while that row is a top-level message of the room; a
    // reply to anything else cannot be followed here, so the room reloads.
    if (textMessage.hasParentTextMessage()) {
        // With top-level messages {10}, a reply to 10 is added to the chart, while a reply to 11
        // drops it and chart() loads it anew.
        const qint64 parentId = textMessage.parentTextMessageId();
        if (!entry->topLevelTextMessageIds().contains(parentId)) {
            m_chartsByRoomId.erase(entry);
            return;
        }
    }
    entry->onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(textMessage);
}

QByteArray DiscussionChartCache::toByteArray() const
{
    ArgList args;
    // No count is written, as the reader goes on until the bytes end. QHash fixes no order, so
    // equal caches may give different bytes.
    for (auto entry = m_chartsByRoomId.cbegin(); entry != m_chartsByRoomId.cend(); ++entry) {
        args.appendInt64(entry.key());
        args.appendByteArray(entry.value().toByteArray());
    }
    return args.bytes();
}

bool DiscussionChartCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    // Filled apart and assigned at the end, so a failure leaves the present charts as they were.
    QHash<qint64, DiscussionChart> chartsByRoomId;
    while (reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const DiscussionChart chart = DiscussionChart::fromByteArray(reader.readByteArray());
        // Tested before the null check, so that a read error is logged below instead of returning
        // without a message.
        if (reader.hasError())
            break;
        if (chart.isNull())
            return false;
        chartsByRoomId.insert(roomId, chart);
    }
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    m_chartsByRoomId = chartsByRoomId;
    return true;
}

} // namespace storage_cache_impl
