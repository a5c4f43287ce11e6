#pragma once

#include "DiscussionChart.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"
#include "IssueChart.h"
#include "IssueChartFilter.h"
#include "TextMarkupType.h"
#include "TextMessage.h"
#include "TextMessageProperties.h"
#include "TextMessageSet.h"
#include "TextMessageType.h"
#include "UnreadTextMessagesSummary.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The only way to read and change text messages. Deleting a message deletes
// its discussion replies and its attachments first.
class TextMessageEngine : public QObject
{
public:
    explicit TextMessageEngine(QObject *parent) : QObject(parent) {}

    virtual qint64 nextTextMessageId() = 0;
    // Refused when the id is taken, the author or the room is missing, or a
    // reply's parent is no top-level message of the same room.
    virtual void createTextMessage(const TextMessage &textMessage) = 0;
    // Draws the id, stamps now and makes the author its first reader; 0 when
    // refused.
    virtual qint64 createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                                     const TextMessageType &textMessageType, const TextMarkupType &textMarkupType,
                                     const QString &text, const TextMessageProperties &properties) = 0;
    // A message whose author, room or parent changes is deleted and created
    // anew, which is refused while it or its replies have attachments.
    virtual void updateTextMessage(const TextMessage &textMessage) = 0;
    // One Created and one Updated event for the whole batch.
    virtual void createOrUpdateTextMessages(const QList<TextMessage> &textMessages) = 0;
    virtual void deleteTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) = 0;

    virtual TextMessage findTextMessageByTextMessageId(qint64 textMessageId) = 0;
    // Those that exist, in one read.
    virtual TextMessageSet textMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds) = 0;
    // The message just before it in its room, replies counted.
    virtual TextMessage findPreviousTextMessage(qint64 textMessageId) = 0;
    virtual TextMessage findLastTextMessageByRoomId(qint64 roomId) = 0;
    virtual TextMessage findLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual TextMessage findLastTopLevelTextMessageByRoomId(qint64 roomId) = 0;
    virtual TextMessage findLastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // The newest message of the user in one discussion, the top-level one included.
    virtual TextMessage findLastDiscussionTextMessageByUserId(qint64 userId, qint64 topLevelTextMessageId) = 0;
    // Only the messages of rooms the user belongs to.
    virtual TextMessageSet textMessagesByTextMessageIdsAndUserId(const QList<qint64> &textMessageIds,
                                                                 qint64 userId) = 0;
    virtual TextMessageSet textMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                        const TextMessageType &textMessageType) = 0;
    // An empty room list in the filter stands for every room of the server:
    // a caller that answers a user fills in the rooms that user may see.
    virtual IssueChart issueChartByRoomIds(const IssueChartFilter &filter) = 0;
    // Ids of the meetings in the user's rooms, by meeting start.
    virtual QList<qint64> meetingsByUserId(qint64 userId) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                     const EntityIdRange &range) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMapByRoomId(qint64 roomId) = 0;
    virtual DiscussionChart discussionChartByRoomId(qint64 roomId) = 0;
    // The replies, without the top-level message; empty (and logged) for a
    // reply or a missing id.
    virtual FlatSet<qint64> discussionTextMessageIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const = 0;
    // The authors of the replies.
    virtual FlatSet<qint64> discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const = 0;
    virtual QByteArray textMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize) = 0;
    virtual TextMessageSet latestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit) = 0;
    virtual TextMessageSet textMessagesBefore(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                              int limit) = 0;
    virtual TextMessageSet textMessagesAfter(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                             int limit) = 0;

    // Read times per message id; only messages of the reader's rooms, never
    // later than now.
    virtual void setTextMessageReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64> &readTimestamps) = 0;
    virtual UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) = 0;
    virtual void markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId) = 0;
    virtual void markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId) = 0;
    virtual FlatSet<qint64> textMessageUserIdsByRoomId(qint64 roomId) = 0;
    virtual qint64 textMessageCount() = 0;
};
