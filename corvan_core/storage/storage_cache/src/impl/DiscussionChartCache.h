#pragma once

#include "DiscussionChart.h"

#include <QByteArray>
#include <QHash>

class TextMessage;
class TextMessageDao;

namespace storage_cache_impl {

// The discussion chart of each room asked about, kept current message by
// message.
class DiscussionChartCache
{
public:
    explicit DiscussionChartCache(TextMessageDao *dao);

    DiscussionChart chart(qint64 roomId);

    void onTextMessageInserted(const TextMessage &textMessage);
    void onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage);
    void onTextMessageDeleted(const TextMessage &textMessage);

    void clear() { m_chartsByRoomId.clear(); }
    qsizetype size() const { return m_chartsByRoomId.size(); }

    // Pairs of room id and chart blob; false leaves the cache as it was.
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray &bytes);

private:
    void insertInto(const TextMessage &textMessage);

    TextMessageDao *m_dao;
    QHash<qint64, DiscussionChart> m_chartsByRoomId;
};

} // namespace storage_cache_impl
