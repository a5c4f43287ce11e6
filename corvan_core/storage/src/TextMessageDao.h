#pragma once

#include "DiscussionChart.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"
#include "IssueChart.h"
#include "IssueChartFilter.h"
#include "TextMessage.h"
#include "TextMessageSet.h"
#include "TextMessageType.h"
#include "TimeRange.h"
#include "UnreadTextMessagesSummary.h"

#include <QByteArray>

// The rows of table TEXT_MESSAGE: whole messages, their ids, and what is
// computed over many of them (unread messages, read marks, charts, page
// checksums). Multi-row results are ascending by id.
class TextMessageDao
{
public:
    virtual ~TextMessageDao() = default;

    virtual qint64 nextTextMessageId() = 0;
    virtual void insertTextMessage(const TextMessage &textMessage) = 0;
    // Rewrites every column of the row with the message's id.
    virtual void updateTextMessage(const TextMessage &textMessage) = 0;
    virtual void deleteTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    // Both ends of the range are inclusive.
    virtual void deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) = 0;
    virtual TextMessage selectTextMessageByTextMessageId(qint64 textMessageId) = 0;
    // The user's newest message in the room, reply or not.
    virtual TextMessage selectLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual TextMessage selectLastTopLevelTextMessageByRoomId(qint64 roomId) = 0;
    virtual TextMessageSet selectTextMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                              const TextMessageType &textMessageType) = 0;
    // The issue messages that pass the filter, with their rooms, authors and assignees.
    virtual IssueChart selectIssueChartByRoomIds(const IssueChartFilter &filter) = 0;
    virtual FlatSet<qint64> selectAllTextMessageIds() = 0;
    virtual FlatSet<qint64> selectTextMessageIdsByUserId(qint64 userId) = 0;
    virtual FlatSet<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // The rooms that hold a message of the user.
    virtual FlatSet<qint64> selectTextMessageRoomIdsByUserId(qint64 userId) = 0;
    virtual TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds) = 0;
    virtual EntityIdToLastModifiedMap selectTextMessageIdToLastModifiedMapByRoomId(qint64 roomId) = 0;
    virtual EntityIdToLastModifiedMap selectTextMessageIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                          const EntityIdRange &range) = 0;
    // SHA-1 over the checksums of the room's (id, last-modified) pages.
    virtual QByteArray selectTextMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize) = 0;
    // The room's newest messages above the given id, replies included; a
    // negative limit means no limit.
    virtual TextMessageSet selectLatestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit) = 0;
    // One level (parent 0: the top level, else one discussion) next to the anchor.
    virtual TextMessageSet selectTextMessagesBefore(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                                    int limit) = 0;
    virtual TextMessageSet selectTextMessagesAfter(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                                   int limit) = 0;
    // Per room of the user, the messages whose read marks do not name the user.
    virtual UnreadTextMessagesSummary selectUnreadTextMessagesSummaryByUserId(qint64 userId) = 0;
    // The room's messages whose read marks do not name the user, member or not.
    virtual FlatSet<qint64> selectUnreadTextMessageIdsByRoomId(qint64 roomId, qint64 userId) = 0;
    // Sets the reader's read time on each message; a later mark replaces an earlier one.
    virtual void markTextMessagesAsRead(const FlatSet<qint64> &textMessageIds, qint64 readerUserId,
                                        qint64 readUtcMillis) = 0;
    // Marks the room's messages the reader has not read yet; returns their ids.
    virtual FlatSet<qint64> markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId, qint64 readUtcMillis) = 0;
    // The authors of the room's messages.
    virtual FlatSet<qint64> selectTextMessageUserIdsByRoomId(qint64 roomId) = 0;
    virtual DiscussionChart selectDiscussionChartByRoomId(qint64 roomId) = 0;
    virtual qint64 countTextMessages() = 0;
    // The first and last top-level message created inside the window; null when either is missing.
    virtual EntityIdRange selectTextMessageIdRangeByRoomIdAndTimeRange(qint64 roomId, const TimeRange &timeRange) = 0;
};
