#pragma once

#include "TextMessageDao.h"

#include <QHash>

#include <memory>

class Storage;

namespace storage_cache_impl {

class DiscussionChartCache;
class IdToLastModifiedCache;
class IssueChartCache;
template<typename Value>
class LruHash;
class SummaryChecksumCache;
class UnreadTextMessagesSummaryCache;

// In front of table TEXT_MESSAGE: messages read by id (the last 10240), and
// per room or user what is costly to compute over many rows: id-to-last-
// modified maps, page checksums, authors, last top-level messages, unread
// summaries, discussion and issue charts. Single-message writes and read marks reach the table first
// and are then reported to every member; bulk deletes empty them all.
class TextMessageCache : public TextMessageDao
{
public:
    static constexpr qsizetype TextMessageCapacity = 10240;

    // storage reaches the cached membership and room tables.
    TextMessageCache(TextMessageDao *dao, Storage *storage);
    ~TextMessageCache() override;

    qint64 nextTextMessageId() override;
    void insertTextMessage(const TextMessage &textMessage) override;
    void updateTextMessage(const TextMessage &textMessage) override;
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) override;
    TextMessage selectTextMessageByTextMessageId(qint64 textMessageId) override;
    TextMessage selectLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage selectLastTopLevelTextMessageByRoomId(qint64 roomId) override;
    TextMessageSet selectTextMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                      const TextMessageType &textMessageType) override;
    IssueChart selectIssueChartByRoomIds(const IssueChartFilter &filter) override;
    FlatSet<qint64> selectAllTextMessageIds() override;
    FlatSet<qint64> selectTextMessageIdsByUserId(qint64 userId) override;
    FlatSet<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> selectTextMessageRoomIdsByUserId(qint64 userId) override;
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds) override;
    EntityIdToLastModifiedMap selectTextMessageIdToLastModifiedMapByRoomId(qint64 roomId) override;
    EntityIdToLastModifiedMap selectTextMessageIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                  const EntityIdRange &range) override;
    QByteArray selectTextMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize) override;
    TextMessageSet selectLatestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit) override;
    TextMessageSet selectTextMessagesBefore(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                            int limit) override;
    TextMessageSet selectTextMessagesAfter(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                           int limit) override;
    UnreadTextMessagesSummary selectUnreadTextMessagesSummaryByUserId(qint64 userId) override;
    FlatSet<qint64> selectUnreadTextMessageIdsByRoomId(qint64 roomId, qint64 userId) override;
    void markTextMessagesAsRead(const FlatSet<qint64> &textMessageIds, qint64 readerUserId,
                                qint64 readUtcMillis) override;
    FlatSet<qint64> markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId, qint64 readUtcMillis) override;
    FlatSet<qint64> selectTextMessageUserIdsByRoomId(qint64 roomId) override;
    DiscussionChart selectDiscussionChartByRoomId(qint64 roomId) override;
    qint64 countTextMessages() override;
    EntityIdRange selectTextMessageIdRangeByRoomIdAndTimeRange(qint64 roomId, const TimeRange &timeRange) override;

    // The user joined or left the room: his unread summary reads it again.
    void onUserToRoomRelationChanged(qint64 userId, qint64 roomId);

    void clear();
    QString toString() const;

    // Unread summaries, discussion charts and page checksums, the part that
    // is worth keeping across a restart. A false restore may leave some
    // members restored: the caller clears them.
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray &bytes);

private:
    void onTextMessageInserted(const TextMessage &textMessage);
    void onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage);
    void onTextMessageDeleted(const TextMessage &textMessage);
    void insertAuthor(const TextMessage &textMessage);
    void removeAuthorIfGone(const TextMessage &textMessage);
    // The replies of one discussion with ids in [firstId, lastId]: the
    // `limit` highest or lowest of them (a negative limit takes all).
    TextMessageSet discussionPage(qint64 roomId, qint64 parentTextMessageId, qint64 firstId, qint64 lastId,
                                  int limit, bool isHighest);

    TextMessageDao *m_dao;
    std::unique_ptr<LruHash<TextMessage>> m_textMessageHash;
    std::unique_ptr<IdToLastModifiedCache> m_textMessageIdToLastModifiedCache;
    std::unique_ptr<UnreadTextMessagesSummaryCache> m_unreadTextMessagesSummaryCache;
    std::unique_ptr<SummaryChecksumCache> m_textMessageSummaryChecksumCache;
    QHash<qint64, FlatSet<qint64>> m_userIdsByRoomIdCache;
    // Per room the id of its last top-level message, 0 for none; the
    // message itself is read through the hash of messages.
    QHash<qint64, qint64> m_lastTopLevelIdByRoomIdCache;
    std::unique_ptr<DiscussionChartCache> m_discussionChartCache;
    std::unique_ptr<IssueChartCache> m_issueChartCache;
};

} // namespace storage_cache_impl
