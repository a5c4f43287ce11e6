/*
 * Declares the SQLite side of the TextMessageDao interface: the public overrides take ids, ranges
 * and limits, and the private static helpers turn the rows of a statement cursor into messages,
 * message sets or id sets. The helpers hold no state of their own, so the DaoContext pointer is
 * the one thing the methods share. fromRow depends on the column order of the table, so the table
 * and that helper have to change together.
 */
#pragma once

#include "TextMessageDao.h"

// Pointers are all this header needs of these two classes, so a declaration is enough. They stand
// outside storage_impl on purpose: declared inside it, they would name different types.
class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

// Table TEXT_MESSAGE. The text is stored as a BLOB of its UTF-8 bytes.
class TextMessageDaoImpl : public TextMessageDao
{
public:
    // Creates the table and its indexes on ROOM_ID and USER_ID when missing.
    explicit TextMessageDaoImpl(DaoContext *daoContext);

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
    // The limit has to keep the rows nearest the anchor. With rows 1 to 7 before it and a limit of
    // 3, reading newest first gives 7, 6, 5, while reading oldest first would give 1, 2, 3, the
    // rows farthest away.
    TextMessageSet selectTextMessagesBefore(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                            int limit) override;
    TextMessageSet selectTextMessagesAfter(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                           int limit) override;
    UnreadTextMessagesSummary selectUnreadTextMessagesSummaryByUserId(qint64 userId) override;
    FlatSet<qint64> selectUnreadTextMessageIdsByRoomId(qint64 roomId, qint64 userId) override;
    void markTextMessagesAsRead(const FlatSet<qint64> &textMessageIds, qint64 readerUserId,
                                qint64 readUtcMillis) override;
    // Hands back a set of ids, unlike markTextMessagesAsRead: there the caller already holds the
    // ids, here it names only the room.
    FlatSet<qint64> markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId, qint64 readUtcMillis) override;
    FlatSet<qint64> selectTextMessageUserIdsByRoomId(qint64 roomId) override;
    DiscussionChart selectDiscussionChartByRoomId(qint64 roomId) override;
    qint64 countTextMessages() override;
    EntityIdRange selectTextMessageIdRangeByRoomIdAndTimeRange(qint64 roomId, const TimeRange &timeRange) override;

private:
    // The ten columns of a "SELECT *" row, in table order.
    static TextMessage fromRow(SQLiteStatementWrapper *cursor);
    // Static like its siblings, so it sees the cursor alone: the statement must be prepared and
    // its parameters bound before the call.
    static TextMessage firstRow(SQLiteStatementWrapper *cursor);
    static TextMessageSet allRows(SQLiteStatementWrapper *cursor);
    // Rows newest first, as a limit keeps the rows nearest the anchor.
    static TextMessageSet allRowsDescending(SQLiteStatementWrapper *cursor);
    static FlatSet<qint64> idColumn(SQLiteStatementWrapper *cursor);

    // Not owned: this class has no destructor that deletes it, so the context must outlive the
    // object.
    DaoContext *m_daoContext;
};

} // namespace storage_impl
