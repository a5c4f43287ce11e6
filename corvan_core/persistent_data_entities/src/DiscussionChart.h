#pragma once

#include "FlatSet.h"
#include "TextMessage.h"

#include <QByteArray>
#include <QMap>

// A room's discussion tree: its top-level messages, the replies under each
// of them, and when every message was created.
class DiscussionChart
{
public:
    DiscussionChart() = default;
    DiscussionChart(qint64 roomId, const FlatSet<qint64> &topLevelTextMessageIds,
                    const QMap<qint64, FlatSet<qint64>> &discussionTextMessageIdsByTopLevelTextMessageId,
                    const QMap<qint64, qint64> &createdUtcMillisByTextMessageId);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &topLevelTextMessageIds() const { return m_topLevelTextMessageIds; }
    const QMap<qint64, FlatSet<qint64>> &discussionTextMessageIdsByTopLevelTextMessageId() const
    {
        return m_discussionTextMessageIdsByTopLevelTextMessageId;
    }
    const QMap<qint64, qint64> &createdUtcMillisByTextMessageId() const { return m_createdUtcMillisByTextMessageId; }

    // The replies under a top-level message; empty when it has none.
    FlatSet<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) const;
    bool hasDiscussion(qint64 topLevelTextMessageId) const;

    // Keep the chart current; only the storage cache's chart cache calls
    // them. A null chart or a message of another room is logged and left
    // unchanged. Deleting a top-level message leaves its replies' entry:
    // each reply's own deletion removes it.
    void onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage &textMessage);
    void onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage &textMessage);

    // Empty for the null chart; an unreadable blob is logged and gives it.
    static DiscussionChart fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    bool canModify(const TextMessage &textMessage) const;

    bool m_isNull = true;
    qint64 m_roomId = 0;
    FlatSet<qint64> m_topLevelTextMessageIds;
    QMap<qint64, FlatSet<qint64>> m_discussionTextMessageIdsByTopLevelTextMessageId;
    QMap<qint64, qint64> m_createdUtcMillisByTextMessageId;
};
