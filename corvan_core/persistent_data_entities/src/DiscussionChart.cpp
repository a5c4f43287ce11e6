/*
 * Keeps a room's chart in step with message events: each modifier first passes canModify, then
 * updates the top-level set, the reply sets and the creation times together. The three collections
 * must change as one, since readers get them separately. The chart travels as bytes through
 * DiscussionChartSerializer, which holds the format.
 */
#include "DiscussionChart.h"

#include "DiscussionChartSerializer.h"

#include <QDebug>

using persistent_data_entities_impl::DiscussionChartSerializer;

DiscussionChart::DiscussionChart(qint64 roomId, const FlatSet<qint64> &topLevelTextMessageIds,
                                 const QMap<qint64, FlatSet<qint64>> &discussionTextMessageIdsByTopLevelTextMessageId,
                                 const QMap<qint64, qint64> &createdUtcMillisByTextMessageId)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_topLevelTextMessageIds(topLevelTextMessageIds)
    , m_discussionTextMessageIdsByTopLevelTextMessageId(discussionTextMessageIdsByTopLevelTextMessageId)
    , m_createdUtcMillisByTextMessageId(createdUtcMillisByTextMessageId)
{
}

FlatSet<qint64> DiscussionChart::discussionTextMessageIds(qint64 topLevelTextMessageId) const
{
    return m_discussionTextMessageIdsByTopLevelTextMessageId.value(topLevelTextMessageId);
}

bool DiscussionChart::hasDiscussion(qint64 topLevelTextMessageId) const
{
    // Looks at the key alone, not at the set behind it. This is why a deletion erases an entry
    // once its last reply is gone.
    return m_discussionTextMessageIdsByTopLevelTextMessageId.contains(topLevelTextMessageId);
}

bool DiscussionChart::canModify(const TextMessage &textMessage) const
{
    // Neither modifier clears the null flag, so a default-constructed chart stays null and has to
    // be replaced by one built with a room id.
    if (m_isNull) {
        qCritical() << "The modifier method cannot be called on a null DiscussionChart.";
        return false;
    }
    if (textMessage.roomId() != m_roomId) {
        qCritical() << "Wrong roomId";
        return false;
    }
    return true;
}

void DiscussionChart::onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(const TextMessage &textMessage)
{
    if (!canModify(textMessage))
        return;
    const qint64 id = textMessage.textMessageId();
    if (textMessage.hasParentTextMessage()) {
        const qint64 parentId = textMessage.parentTextMessageId();
        // A reply enters its parent as top-level even when the parent has not been seen yet. Reply
        // 12 to message 5 adds 5 here and 12 under 5, while 5 gets a creation time only from its
        // own message.
        m_topLevelTextMessageIds.insert(parentId);
        m_discussionTextMessageIdsByTopLevelTextMessageId[parentId].insert(id);
    } else {
        m_topLevelTextMessageIds.insert(id);
    }
    m_createdUtcMillisByTextMessageId.insert(id, textMessage.createdUtcMillis());
}

void DiscussionChart::onTextMessageDeleted_usedByDiscussionChartCacheOnly(const TextMessage &textMessage)
{
    if (!canModify(textMessage))
        return;
    const qint64 id = textMessage.textMessageId();
    // Does nothing for an id that is not in the set, so replies can take this path too.
    m_topLevelTextMessageIds.remove(id);
    if (textMessage.hasParentTextMessage()) {
        const auto entry = m_discussionTextMessageIdsByTopLevelTextMessageId.find(textMessage.parentTextMessageId());
        if (entry != m_discussionTextMessageIdsByTopLevelTextMessageId.end()) {
            entry->remove(id);
            if (entry->list().isEmpty())
                m_discussionTextMessageIdsByTopLevelTextMessageId.erase(entry);
        }
    }
    m_createdUtcMillisByTextMessageId.remove(id);
}

DiscussionChart DiscussionChart::fromByteArray(const QByteArray &bytes)
{
    return DiscussionChartSerializer::fromByteArray(bytes);
}

QByteArray DiscussionChart::toByteArray() const
{
    return DiscussionChartSerializer::toByteArray(*this);
}
