/*
 * Stores text messages in the SQLite table TEXT_MESSAGE and answers the queries made on them:
 * paging, id sets, unread messages, issues, discussions and id ranges. Fixed statements come from
 * the shared DaoContext, while those with an id list are built for the call. Values are bound and
 * columns read by position, so the SQL texts, the bind calls and the row readers have to change
 * together. Read marks live inside the PROPERTIES blob, which SQL cannot look into, so unread
 * queries decode that blob row by row in C++.
 */
#include "TextMessageDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <algorithm>

namespace storage_impl {

namespace text_message_dao_sql {
// USER_ID and ROOM_ID are foreign keys, but PARENT_TEXT_MESSAGE_ID is not, so a reply may name a
// message that is gone. The column order matters to fromRow, which reads the result of SELECT * by
// position.
constexpr char CreateTable[] =
    "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT NULL, ROOM_ID "
    "INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, TEXT_MESSAGE_TYPE INTEGER NOT NULL, TEXT_MARKUP_TYPE "
    "INTEGER NOT NULL, TEXT_MESSAGE_TEXT TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
    "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY "
    "(ROOM_ID) REFERENCES ROOM (ROOM_ID))";
// A plain INSERT: an id already in the table violates the primary key, and the stored message
// stays as it was.
constexpr SqlText Insert{
    "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
    "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?)"};
// Lists the same nine columns in the same order as Insert, with the id moved to the end for the
// WHERE clause.
constexpr SqlText Update{
    "UPDATE TEXT_MESSAGE SET USER_ID = ?, ROOM_ID = ?, PARENT_TEXT_MESSAGE_ID = ?, TEXT_MESSAGE_TYPE = ?, "
    "TEXT_MARKUP_TYPE = ?, TEXT_MESSAGE_TEXT = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = "
    "? WHERE TEXT_MESSAGE_ID = ?"};
constexpr SqlText DeleteByTextMessageId{"DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"};
constexpr SqlText DeleteByUserId{"DELETE FROM TEXT_MESSAGE WHERE USER_ID = ?"};
constexpr SqlText DeleteByRoomId{"DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ?"};
// Both ends belong to the range: 10 to 12 deletes 10, 11 and 12, replies included. If the first id
// is above the last, nothing matches.
constexpr SqlText DeleteByRoomIdAndRange{
    "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID >= ? AND TEXT_MESSAGE_ID <= ?"};
constexpr SqlText SelectByTextMessageId{"SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"};
// When the user has no message in the room, MAX gives NULL, which equals no id, so the result is
// empty.
constexpr SqlText SelectLastByUserIdAndRoomId{
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = (SELECT MAX(TEXT_MESSAGE_ID) FROM TEXT_MESSAGE WHERE USER_ID "
    "= ? AND ROOM_ID = ?)"};
constexpr SqlText SelectLastTopLevelByRoomId{
    "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID < 1 ORDER BY TEXT_MESSAGE_ID DESC LIMIT "
    "1"};
// Keeps the newest messages, not the ones that follow the given id directly: with ids 11 to 15 in
// the room, after 10 and limit 2, it returns 15 and 14. There is no condition on the parent, so
// replies count towards the limit.
constexpr SqlText SelectLatestByRoomId{
    "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?"};
// Descending order makes LIMIT keep the messages nearest below the given id; ascending order would
// return the oldest of the discussion instead. Parent 0 pages through top-level messages, a
// message id through the replies to it.
constexpr SqlText SelectBefore{
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID < ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID DESC LIMIT ?"};
// Here the nearest messages are the smallest ids above the given one, so ascending order already
// suits LIMIT.
constexpr SqlText SelectAfter{
    "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID > ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID ASC LIMIT ?"};
constexpr SqlText SelectAllIds{"SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID ASC"};
constexpr SqlText SelectIdsByUserId{
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"};
constexpr SqlText SelectIdsByUserIdAndRoomId{
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"};
constexpr SqlText SelectRoomIdsByUserId{
    "SELECT DISTINCT ROOM_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY ROOM_ID ASC"};
constexpr SqlText SelectUserIdsByRoomId{
    "SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY USER_ID ASC"};
constexpr SqlText Count{"SELECT COUNT (*) FROM TEXT_MESSAGE"};
// Covers the rooms the user has a relation to at the time of the query. USER_TO_ROOM_RELATION is
// not created by this class and must exist before the statement is prepared.
constexpr SqlText SelectUnreadSummary{
    "SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID IN (SELECT ROOM_ID FROM "
    "USER_TO_ROOM_RELATION WHERE USER_ID = ?) ORDER BY TEXT_MESSAGE_ID ASC"};
constexpr SqlText SelectProperties{"SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"};
constexpr SqlText UpdateProperties{"UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?"};
constexpr SqlText SelectIdsAndPropertiesByRoomId{
    "SELECT TEXT_MESSAGE_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"};
constexpr SqlText SelectDiscussionChart{
    "SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, CREATED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY "
    "TEXT_MESSAGE_ID ASC"};
// The descending order is what the front insertion in selectTextMessageIdToLastModifiedMapByRoomId
// builds on.
constexpr SqlText SelectIdToLastModifiedByRoomId{
    "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID "
    "DESC"};
constexpr SqlText SelectIdToLastModifiedByRoomIdAndRange{
    "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND ? <= TEXT_MESSAGE_ID "
    "AND TEXT_MESSAGE_ID <= ? ORDER BY TEXT_MESSAGE_ID ASC"};
// Sorted by id, not by time: the result is the smallest id among the messages created at or after
// the start. There is no LIMIT, as the caller reads just the first row.
constexpr SqlText SelectFirstTopLevelIdFrom{
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND CREATED_UTC_MILLIS "
    ">= ? ORDER BY TEXT_MESSAGE_ID ASC"};
// The time bound is exclusive here and inclusive in the statement above, so a message created
// exactly at the end of a window is outside it.
constexpr SqlText SelectLastTopLevelIdBefore{
    "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND CREATED_UTC_MILLIS "
    "< ? ORDER BY TEXT_MESSAGE_ID DESC"};
// Texts built at run time around an id list; never cached.
constexpr char SelectByRoomIdsPrefix[] = "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (";
constexpr char SelectByRoomIdsTypeInfix[] = ") AND TEXT_MESSAGE_TYPE = ";
constexpr char SelectByTextMessageIdsPrefix[] = "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (";
constexpr char OrderByIdSuffix[] = " ORDER BY TEXT_MESSAGE_ID ASC";
constexpr char SelectIssuesPrefix[] =
    "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_TYPE = ";
constexpr char AndRoomIdInPrefix[] = " AND ROOM_ID IN (";
constexpr char AndRoomIdInSuffix[] = ") ";
} // namespace text_message_dao_sql

namespace {

// Binds the nine columns that Insert and Update share. The id is left to the caller, because it is
// the first placeholder of Insert and the last of Update. Binding goes by position, so a changed
// order here would put values into the wrong columns without a compile error.
void textMessageDaoBindColumns(SQLiteStatementWrapper *cursor, const TextMessage &textMessage)
{
    cursor->bind(textMessage.userId());
    cursor->bind(textMessage.roomId());
    cursor->bind(textMessage.parentTextMessageId());
    cursor->bind(textMessage.textMessageType().toInt());
    cursor->bind(textMessage.textMarkupType().toInt());
    // The text is stored as the BLOB of its UTF-8 bytes, not as TEXT.
    cursor->bind(textMessage.text().toUtf8());
    cursor->bind(textMessage.properties().toByteArray());
    cursor->bind(textMessage.createdUtcMillis());
    cursor->bind(textMessage.lastModifiedUtcMillis());
}

// Returns a copy of the properties with one more read time. The copy is built field by field, and
// markTextMessagesAsRead writes it over the stored blob, so a property not passed on here would be
// lost from the message once somebody read it.
TextMessageProperties textMessageDaoWithReadTime(const TextMessageProperties &p, qint64 readerUserId,
                                                 qint64 readUtcMillis)
{
    TextMessageReadTimestamps readTimestamps = p.textMessageReadTimestamps();
    readTimestamps.insert(readerUserId, readUtcMillis);
    return TextMessageProperties(p.priority(), p.lastEditedUtcMillis(), readTimestamps, p.issueType(),
                                 p.issueStatus(), p.issueAssignees(), p.dateTimeDuration(),
                                 p.repliedToTextMessageId(), p.textMessageUserReactions());
}

bool textMessageDaoIsReadBy(const QByteArray &properties, qint64 userId)
{
    // Only the read marks are decoded; an unreadable blob has none.
    return TextMessageProperties::textMessageReadTimestampsFromByteArray(properties).contains(userId);
}

} // namespace

TextMessageDaoImpl::TextMessageDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    // The table has to exist before the indexes below are made. SQLite does accept foreign keys to
    // USER and ROOM before those tables exist.
    m_daoContext->exec(QLatin1String(text_message_dao_sql::CreateTable));
    // An author's messages in one room (his last one, or whether any is
    // left) are found without stepping through the room or through all his
    // messages. The index on the author alone, which this one extends, goes;
    // a database an earlier version made has it.
    m_daoContext->createCompoundIndex(QStringLiteral("TEXT_MESSAGE"), {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
    m_daoContext->exec(QStringLiteral("DROP INDEX IF EXISTS IDX_TEXT_MESSAGE_USER_ID"));
    // The compound index starts with USER_ID and so does not help a search by room alone; the room
    // queries need an index of their own.
    m_daoContext->createIndexes(QStringLiteral("TEXT_MESSAGE"), {QStringLiteral("ROOM_ID")});
}

qint64 TextMessageDaoImpl::nextTextMessageId()
{
    return m_daoContext->nextId(EntityType::TextMessage);
}

void TextMessageDaoImpl::insertTextMessage(const TextMessage &textMessage)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::Insert));
    cursor.bind(textMessage.textMessageId());
    textMessageDaoBindColumns(&cursor, textMessage);
    cursor.exec();
}

// Overwrites all columns but the id, with the last-modified time taken from the message and not
// from the clock. An id that is not in the table matches no row, and nothing is stored.
void TextMessageDaoImpl::updateTextMessage(const TextMessage &textMessage)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::Update));
    textMessageDaoBindColumns(&cursor, textMessage);
    cursor.bind(textMessage.textMessageId());
    cursor.exec();
}

// Removes this one row. Replies to it stay and keep its id as their parent.
void TextMessageDaoImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::DeleteByTextMessageId));
    cursor.bind(textMessageId);
    cursor.exec();
}

// Goes across all rooms. Replies that other users wrote to these messages are not touched.
void TextMessageDaoImpl::deleteTextMessagesByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::DeleteByUserId));
    cursor.bind(userId);
    cursor.exec();
}

void TextMessageDaoImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::DeleteByRoomId));
    cursor.bind(roomId);
    cursor.exec();
}

void TextMessageDaoImpl::deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::DeleteByRoomIdAndRange));
    cursor.bind(roomId);
    cursor.bind(range.firstEntityId());
    cursor.bind(range.lastEntityId());
    cursor.exec();
}

TextMessage TextMessageDaoImpl::selectTextMessageByTextMessageId(qint64 textMessageId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectByTextMessageId));
    cursor.bind(textMessageId);
    return firstRow(&cursor);
}

// The last message is the one with the highest id; creation times are not looked at.
TextMessage TextMessageDaoImpl::selectLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectLastByUserIdAndRoomId));
    cursor.bind(userId);
    cursor.bind(roomId);
    return firstRow(&cursor);
}

TextMessage TextMessageDaoImpl::selectLastTopLevelTextMessageByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectLastTopLevelByRoomId));
    cursor.bind(roomId);
    return firstRow(&cursor);
}

// The number of ids differs from call to call and cannot be covered by a fixed set of
// placeholders, so the ids and the type number are written into the SQL text and the statement is
// prepared directly on the database.
TextMessageSet TextMessageDaoImpl::selectTextMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                                      const TextMessageType &textMessageType)
{
    using namespace text_message_dao_sql;
    const QString sql = QLatin1String(SelectByRoomIdsPrefix) + DaoContext::idList(roomIds)
                        + QLatin1String(SelectByRoomIdsTypeInfix) + QString::number(textMessageType.toInt())
                        + QLatin1String(OrderByIdSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());
    return allRows(&cursor);
}

// Collects the issues that pass the filter, grouped by status, along with the rooms, authors and
// assignees they involve. SQL narrows the rows by message type and room; the rest of the filter
// needs the decoded properties and is applied in the loop.
IssueChart TextMessageDaoImpl::selectIssueChartByRoomIds(const IssueChartFilter &filter)
{
    using namespace text_message_dao_sql;
    QString sql = QLatin1String(SelectIssuesPrefix) + QString::number(TextMessageType(TextMessageType::Issue).toInt());
    // An empty set of rooms means no restriction by room, so the condition is left out altogether.
    if (!filter.roomIds().list().isEmpty())
        sql += QLatin1String(AndRoomIdInPrefix) + DaoContext::idList(filter.roomIds())
               + QLatin1String(AndRoomIdInSuffix);
    sql += QLatin1String(OrderByIdSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());

    QHash<IssueStatus, FlatSet<qint64>> textMessageIdsByIssueStatus;
    FlatSet<qint64> roomIds;
    FlatSet<qint64> userIds;
    FlatSet<qint64> assigneeUserIds;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        const qint64 userId = cursor.columnInt64();
        const qint64 roomId = cursor.columnInt64();
        const TextMessageProperties properties = TextMessageProperties::fromByteArray(cursor.columnByteArray());
        // This check must come before the collecting below, or the rooms and users of rejected
        // issues would show up in the chart. As an example, issue 7 by user 3 in room 2, assigned
        // to 4 and 5, adds 7 under its status, room 2, author 3 and assignees 4 and 5.
        if (!filter.matches(userId, roomId, properties))
            continue;
        // The entry for a status is created with its first matching issue, so a status without any
        // has no key in the map.
        textMessageIdsByIssueStatus[properties.issueStatus()].insert(textMessageId);
        roomIds.insert(roomId);
        userIds.insert(userId);
        for (qint64 assigneeUserId : properties.issueAssignees().list())
            assigneeUserIds.insert(assigneeUserId);
    }
    return IssueChart(textMessageIdsByIssueStatus, roomIds, userIds, assigneeUserIds);
}

FlatSet<qint64> TextMessageDaoImpl::selectAllTextMessageIds()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectAllIds));
    return idColumn(&cursor);
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectIdsByUserId));
    cursor.bind(userId);
    return idColumn(&cursor);
}

// The rooms in which the user has written a message that is still stored, each once; membership in
// the room plays no part.
FlatSet<qint64> TextMessageDaoImpl::selectTextMessageRoomIdsByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectRoomIdsByUserId));
    cursor.bind(userId);
    return idColumn(&cursor);
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectIdsByUserIdAndRoomId));
    cursor.bind(userId);
    cursor.bind(roomId);
    return idColumn(&cursor);
}

// Ids without a row are skipped, so the result can be smaller than the set asked for.
TextMessageSet TextMessageDaoImpl::selectTextMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds)
{
    using namespace text_message_dao_sql;
    const QString sql = QLatin1String(SelectByTextMessageIdsPrefix) + DaoContext::idList(textMessageIds)
                        + QLatin1Char(')') + QLatin1String(OrderByIdSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());
    return allRows(&cursor);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::selectTextMessageIdToLastModifiedMapByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectIdToLastModifiedByRoomId));
    cursor.bind(roomId);
    QMap<qint64, qint64> lastModifiedUtcMillisById;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        const qint64 lastModifiedUtcMillis = cursor.columnInt64();
        // Ids come descending: each goes to the front, which needs no search.
        lastModifiedUtcMillisById.insert(lastModifiedUtcMillisById.cbegin(), textMessageId, lastModifiedUtcMillis);
    }
    return EntityIdToLastModifiedMap(lastModifiedUtcMillisById);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::selectTextMessageIdToLastModifiedMapByRoomIdAndRange(
    qint64 roomId, const EntityIdRange &range)
{
    SQLiteStatementWrapper cursor(
        m_daoContext->statement(text_message_dao_sql::SelectIdToLastModifiedByRoomIdAndRange));
    cursor.bind(roomId);
    cursor.bind(range.firstEntityId());
    cursor.bind(range.lastEntityId());
    QMap<qint64, qint64> lastModifiedUtcMillisById;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        const qint64 lastModifiedUtcMillis = cursor.columnInt64();
        // Ids come ascending here, so each belongs at the end. The position is just a hint to
        // QMap: a different row order would cost time but still give a correct map.
        lastModifiedUtcMillisById.insert(lastModifiedUtcMillisById.cend(), textMessageId, lastModifiedUtcMillis);
    }
    return EntityIdToLastModifiedMap(lastModifiedUtcMillisById);
}

// The checksum is made from ids and last-modified times, so a change that leaves the time alone
// does not show in it. The map is cut into pages before the checksum is taken; compare results
// made with the same page size.
QByteArray TextMessageDaoImpl::selectTextMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    return selectTextMessageIdToLastModifiedMapByRoomId(roomId).toEntityPageList(pageSize).checksum();
}

TextMessageSet TextMessageDaoImpl::selectLatestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId,
                                                                    int limit)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectLatestByRoomId));
    cursor.bind(roomId);
    cursor.bind(afterTextMessageId);
    cursor.bind(limit);
    return allRowsDescending(&cursor);
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesBefore(qint64 roomId, qint64 parentTextMessageId,
                                                            qint64 textMessageId, int limit)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectBefore));
    // The id comes first in the SQL but third in the parameters. All three are qint64, so a mix-up
    // would compile and return the wrong messages.
    cursor.bind(textMessageId);
    cursor.bind(roomId);
    cursor.bind(parentTextMessageId);
    cursor.bind(limit);
    return allRowsDescending(&cursor);
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesAfter(qint64 roomId, qint64 parentTextMessageId,
                                                           qint64 textMessageId, int limit)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectAfter));
    cursor.bind(textMessageId);
    cursor.bind(roomId);
    cursor.bind(parentTextMessageId);
    cursor.bind(limit);
    return allRows(&cursor);
}

// Gathers the unread messages of the user's rooms by room. What counts is the read mark alone: a
// message the user wrote himself is unread too unless it carries his mark.
UnreadTextMessagesSummary TextMessageDaoImpl::selectUnreadTextMessagesSummaryByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectUnreadSummary));
    cursor.bind(userId);
    QMap<qint64, FlatSet<qint64>> unreadTextMessageIdsByRoomId;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        const qint64 roomId = cursor.columnInt64();
        // A room gets its entry with the first unread message. If room 2 holds 5 and 6 and the
        // user has read 5, the map has 6 under room 2; once both are read, room 2 is missing from
        // it.
        if (!textMessageDaoIsReadBy(cursor.columnByteArray(), userId))
            unreadTextMessageIdsByRoomId[roomId].insert(textMessageId);
    }
    return UnreadTextMessagesSummary(userId, unreadTextMessageIdsByRoomId);
}

// Applies the same test to a single room, without asking whether the user belongs to it.
FlatSet<qint64> TextMessageDaoImpl::selectUnreadTextMessageIdsByRoomId(qint64 roomId, qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectIdsAndPropertiesByRoomId));
    cursor.bind(roomId);
    FlatSet<qint64> unreadTextMessageIds;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        if (!textMessageDaoIsReadBy(cursor.columnByteArray(), userId))
            unreadTextMessageIds.insert(textMessageId);
    }
    return unreadTextMessageIds;
}

// Adds the reader's mark by reading each message's blob, changing it and writing it back, which
// takes two statements per id.
void TextMessageDaoImpl::markTextMessagesAsRead(const FlatSet<qint64> &textMessageIds, qint64 readerUserId,
                                                qint64 readUtcMillis)
{
    for (qint64 textMessageId : textMessageIds.list()) {
        // For an id that is not in the table this stays empty, and the UPDATE below then matches
        // no row, so nothing is written.
        TextMessageProperties properties;
        {
            // The enclosing block ends the reading cursor before the writing one is set up, so the
            // SELECT is not held while its row is updated.
            SQLiteStatementWrapper read(m_daoContext->statement(text_message_dao_sql::SelectProperties));
            read.bind(textMessageId);
            if (read.nextRow()) {
                properties = textMessageDaoWithReadTime(TextMessageProperties::fromByteArray(read.columnByteArray()),
                                                        readerUserId, readUtcMillis);
            }
        }
        // Only the properties change: the last-modified time, and with it the
        // page checksums, stay as they were.
        SQLiteStatementWrapper write(m_daoContext->statement(text_message_dao_sql::UpdateProperties));
        write.bind(properties.toByteArray());
        write.bind(textMessageId);
        write.exec();
    }
}

// Returns the ids marked by this call. They must be collected before the marking, since afterwards
// none would be found unread. Messages the reader had already read are left out, so their earlier
// read time is kept.
FlatSet<qint64> TextMessageDaoImpl::markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId,
                                                                 qint64 readUtcMillis)
{
    const FlatSet<qint64> unreadTextMessageIds = selectUnreadTextMessageIdsByRoomId(roomId, readerUserId);
    // Through the virtual call, as a caller's marking would go.
    markTextMessagesAsRead(unreadTextMessageIds, readerUserId, readUtcMillis);
    return unreadTextMessageIds;
}

// The authors of the messages stored for the room, which need not be the same users as its
// members.
FlatSet<qint64> TextMessageDaoImpl::selectTextMessageUserIdsByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectUserIdsByRoomId));
    cursor.bind(roomId);
    return idColumn(&cursor);
}

// Splits a room's messages into top-level ones and replies grouped by parent. With rows of id and
// parent 1 and 0, 2 and 1, 3 and 0, the top-level set is 1 and 3, and 2 is filed under 1.
DiscussionChart TextMessageDaoImpl::selectDiscussionChartByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectDiscussionChart));
    cursor.bind(roomId);
    FlatSet<qint64> topLevelTextMessageIds;
    QMap<qint64, FlatSet<qint64>> discussionTextMessageIdsByTopLevelTextMessageId;
    QMap<qint64, qint64> createdUtcMillisByTextMessageId;
    while (cursor.nextRow()) {
        const qint64 textMessageId = cursor.columnInt64();
        const qint64 parentTextMessageId = cursor.columnInt64();
        const qint64 createdUtcMillis = cursor.columnInt64();
        // The parent need not exist or be top-level: the reply is filed under its id.
        if (TextMessage::hasParentTextMessage(parentTextMessageId))
            discussionTextMessageIdsByTopLevelTextMessageId[parentTextMessageId].insert(textMessageId);
        else
            topLevelTextMessageIds.insert(textMessageId);
        // Times are recorded for replies as well as top-level messages. Rows come by ascending id,
        // so the end is the right place for each.
        createdUtcMillisByTextMessageId.insert(createdUtcMillisByTextMessageId.cend(), textMessageId,
                                               createdUtcMillis);
    }
    return DiscussionChart(roomId, topLevelTextMessageIds, discussionTextMessageIdsByTopLevelTextMessageId,
                           createdUtcMillisByTextMessageId);
}

qint64 TextMessageDaoImpl::countTextMessages()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::Count));
    // COUNT gives a row even for an empty table; the 0 is for a statement that yields no row at
    // all.
    return cursor.nextRow() ? cursor.columnInt64() : 0;
}

// Turns a time window into the ids of the first and last top-level message in it. With 10, 20 and
// 30 created at 100, 200 and 300, the window 150 to 300 gives 20 as the first id and 20 as the
// last, because the end is exclusive. Replies do not help to find the ends, though their ids may
// lie between them.
EntityIdRange TextMessageDaoImpl::selectTextMessageIdRangeByRoomIdAndTimeRange(qint64 roomId,
                                                                               const TimeRange &timeRange)
{
    qint64 firstTextMessageId = 0;
    {
        SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectFirstTopLevelIdFrom));
        cursor.bind(roomId);
        cursor.bind(timeRange.m_startUtcMillis);
        // No top-level message at or after the start: the window is empty, and the second query is
        // not needed.
        if (!cursor.nextRow())
            return EntityIdRange();
        firstTextMessageId = cursor.columnInt64();
    }
    SQLiteStatementWrapper cursor(m_daoContext->statement(text_message_dao_sql::SelectLastTopLevelIdBefore));
    cursor.bind(roomId);
    cursor.bind(timeRange.m_endUtcMillis);
    // Top-level messages exist, but none from before the end of the window.
    if (!cursor.nextRow())
        return EntityIdRange();
    // Not compared: a window between two top-level messages gives a range holding nothing.
    return EntityIdRange(firstTextMessageId, cursor.columnInt64());
}

// Each call reads the next column, so the lines must follow the column order of CreateTable and
// suit only cursors over SELECT *.
TextMessage TextMessageDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const qint64 textMessageId = cursor->columnInt64();
    const qint64 userId = cursor->columnInt64();
    const qint64 roomId = cursor->columnInt64();
    const qint64 parentTextMessageId = cursor->columnInt64();
    const TextMessageType textMessageType = TextMessageType::fromInt(cursor->columnInt());
    const TextMarkupType textMarkupType = TextMarkupType::fromInt(cursor->columnInt());
    // Written as UTF-8 bytes by textMessageDaoBindColumns; the two sides have to keep to the same
    // encoding.
    const QString text = cursor->columnString();
    const TextMessageProperties properties = TextMessageProperties::fromByteArray(cursor->columnByteArray());
    const qint64 createdUtcMillis = cursor->columnInt64();
    const qint64 lastModifiedUtcMillis = cursor->columnInt64();
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, textMessageType, textMarkupType, text,
                       properties, createdUtcMillis, lastModifiedUtcMillis);
}

// No row gives a default-constructed TextMessage, which is how the single-message queries report
// that nothing was found.
TextMessage TextMessageDaoImpl::firstRow(SQLiteStatementWrapper *cursor)
{
    return cursor->nextRow() ? fromRow(cursor) : TextMessage();
}

TextMessageSet TextMessageDaoImpl::allRows(SQLiteStatementWrapper *cursor)
{
    TextMessageSet textMessages;
    while (cursor->nextRow())
        textMessages.insertOrUpdate(fromRow(cursor));
    return textMessages;
}

// For queries that sort descending so that LIMIT keeps the highest ids. The rows are turned round
// before the set is built: 7, 6, 5 from the cursor are passed on as 5, 6, 7.
TextMessageSet TextMessageDaoImpl::allRowsDescending(SQLiteStatementWrapper *cursor)
{
    QList<TextMessage> textMessages;
    while (cursor->nextRow())
        textMessages.append(fromRow(cursor));
    std::reverse(textMessages.begin(), textMessages.end());
    return TextMessageSet(textMessages);
}

// Reads the first column of each row, so the id has to be the first one selected. The queries used
// with it sort ascending, which means ids are added in growing order.
FlatSet<qint64> TextMessageDaoImpl::idColumn(SQLiteStatementWrapper *cursor)
{
    FlatSet<qint64> ids;
    while (cursor->nextRow())
        ids.insert(cursor->columnInt64());
    return ids;
}

} // namespace storage_impl
