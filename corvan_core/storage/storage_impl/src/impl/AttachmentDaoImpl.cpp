/*
 * Keeps attachments as rows of one SQLite table and looks them up by id, message, room, user and
 * state. A query or write takes a statement from the DaoContext, binds its values, then runs it or
 * walks its rows; only the lookup by a set of ids builds its SQL text on the spot. Neither bind
 * nor the column readers take an index, so the order of the calls alone ties a value to its
 * placeholder or column. Full rows go through fromRow, while id lists and last-modified times have
 * shorter readers of their own.
 */
#include "AttachmentDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

#include <QMap>

namespace storage_impl {

namespace attachment_dao_sql {
// fromRow reads a SELECT * row in this column order, so a column added or moved here has to be
// matched there. IF NOT EXISTS leaves an existing table as it is, even when its columns differ
// from this text. The foreign keys name no ON DELETE action, so removing a message or a room does
// not remove its attachments by itself; the delete statements below exist for that.
constexpr char CreateTable[] =
    "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT NULL, "
    "ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, "
    "FILE_CHECKSUM BLOB, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT "
    "NULL, FOREIGN KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) REFERENCES "
    "ROOM (ROOM_ID))";
// The id comes first, then the nine columns in the order attachmentDaoBindColumns binds them.
// Because ATTACHMENT_ID is the primary key, an id that is already stored makes the insert fail
// rather than overwrite the row.
constexpr SqlText Insert{
    "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
    "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"};
// Has the nine shared columns in the same order as Insert, but the id last, since its placeholder
// sits in the WHERE clause.
constexpr SqlText Update{
    "UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, FILE_NAME = ?, FILE_SIZE = ?, "
    "FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = ?"};
constexpr SqlText DeleteByAttachmentId{"DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?"};
constexpr SqlText DeleteByRoomId{"DELETE FROM ATTACHMENT WHERE ROOM_ID = ?"};
constexpr SqlText DeleteByTextMessageId{"DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?"};
// An attachment row holds no user id, so the user is found through the message. The user's
// messages must still be in TEXT_MESSAGE when this runs: once they are gone the subquery is empty
// and no attachment matches.
constexpr SqlText DeleteByUserId{
    "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ?)"};
constexpr SqlText SelectByAttachmentId{"SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?"};
constexpr SqlText SelectByTextMessageId{
    "SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC"};
// ROOM_ID is stored on the attachment itself, so the room queries need no join with TEXT_MESSAGE.
constexpr SqlText SelectIdToLastModifiedByRoomId{
    "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? "};
// Both ends belong to the range: with 10 and 20 bound, ids 10 and 20 are returned as well as those
// between. A first id above the last one matches nothing.
constexpr SqlText SelectIdToLastModifiedByRoomIdAndRange{
    "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? AND ? <= ATTACHMENT_ID AND "
    "ATTACHMENT_ID <= ?"};
constexpr SqlText SelectIdsByUserId{
    "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE "
    "USER_ID = ?) ORDER BY ATTACHMENT_ID ASC"};
constexpr SqlText Count{"SELECT COUNT (*) FROM ATTACHMENT"};
constexpr SqlText SelectIdsByState{
    "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE ATTACHMENT_STATE = ? ORDER BY ATTACHMENT_ID ASC"};
constexpr SqlText SelectAllIds{"SELECT ATTACHMENT_ID FROM ATTACHMENT ORDER BY ATTACHMENT_ID ASC"};
// Built at run time around an id list; never cached.
constexpr char SelectByAttachmentIdsPrefix[] = "SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (";
constexpr char SelectByAttachmentIdsSuffix[] = ") ORDER BY ATTACHMENT_ID ASC";
} // namespace attachment_dao_sql

namespace {

// Shared by insert and update so that their column order cannot drift apart. It leaves out the id,
// which the two statements expect at opposite ends; a new column has to be added here and in both
// SQL texts at the same position.
void attachmentDaoBindColumns(SQLiteStatementWrapper *cursor, const Attachment &attachment)
{
    cursor->bind(attachment.textMessageId());
    cursor->bind(attachment.roomId());
    cursor->bind(attachment.attachmentState().toInt());
    cursor->bind(attachment.fileName());
    cursor->bind(attachment.fileSize());
    cursor->bind(attachment.fileChecksum());
    cursor->bind(attachment.properties().toByteArray());
    cursor->bind(attachment.createdUtcMillis());
    cursor->bind(attachment.lastModifiedUtcMillis());
}

} // namespace

AttachmentDaoImpl::AttachmentDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(attachment_dao_sql::CreateTable));
    // Has to follow the CREATE TABLE, since an index needs its table. These two columns are the
    // ones that the message and room lookups and deletes filter on.
    m_daoContext->createIndexes(QStringLiteral("ATTACHMENT"),
                                {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID")});
}

qint64 AttachmentDaoImpl::nextAttachmentId()
{
    return m_daoContext->nextId(EntityType::Attachment);
}

void AttachmentDaoImpl::insertAttachment(const Attachment &attachment)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::Insert));
    // Fills the first placeholder, so it has to come before the shared columns.
    cursor.bind(attachment.attachmentId());
    attachmentDaoBindColumns(&cursor, attachment);
    cursor.exec();
}

// Overwrites all nine columns, so the caller passes a complete attachment and not just the changed
// fields. An id that is not in the table changes no row, which SQLite does not treat as an error.
void AttachmentDaoImpl::updateAttachment(const Attachment &attachment)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::Update));
    attachmentDaoBindColumns(&cursor, attachment);
    // The tenth placeholder, the one in the WHERE clause; bound any earlier it would land in
    // TEXT_MESSAGE_ID and shift the rest.
    cursor.bind(attachment.attachmentId());
    cursor.exec();
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::DeleteByAttachmentId));
    cursor.bind(attachmentId);
    cursor.exec();
}

void AttachmentDaoImpl::deleteAttachmentsByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::DeleteByRoomId));
    cursor.bind(roomId);
    cursor.exec();
}

Attachment AttachmentDaoImpl::selectAttachmentByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectByAttachmentId));
    cursor.bind(attachmentId);
    // An unknown id yields a default-constructed Attachment, not an error, so callers have to tell
    // the two apart.
    return cursor.nextRow() ? fromRow(&cursor) : Attachment();
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectByTextMessageId));
    cursor.bind(textMessageId);
    return allRows(&cursor);
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByAttachmentIds(const FlatSet<qint64> &attachmentIds)
{
    using namespace attachment_dao_sql;
    // The number of ids varies from call to call, so the list is written into the text instead of
    // being bound. Ids without a row are simply absent from the result, which can therefore be
    // smaller than the set asked for.
    const QString sql = QLatin1String(SelectByAttachmentIdsPrefix) + DaoContext::idList(attachmentIds)
                        + QLatin1String(SelectByAttachmentIdsSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());
    return allRows(&cursor);
}

EntityIdToLastModifiedMap AttachmentDaoImpl::selectAttachmentIdToLastModifiedMapByRoomIdAndRange(
    qint64 roomId, const EntityIdRange &range)
{
    SQLiteStatementWrapper cursor(
        m_daoContext->statement(attachment_dao_sql::SelectIdToLastModifiedByRoomIdAndRange));
    cursor.bind(roomId);
    cursor.bind(range.firstEntityId());
    cursor.bind(range.lastEntityId());
    return lastModifiedMap(&cursor);
}

EntityIdToLastModifiedMap AttachmentDaoImpl::selectAttachmentIdToLastModifiedMapByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectIdToLastModifiedByRoomId));
    cursor.bind(roomId);
    return lastModifiedMap(&cursor);
}

// Uses the same subquery as deleteAttachmentsByUserId and so finds the rows that call would
// delete. The ids have to be collected before that delete, and before the user's messages go.
FlatSet<qint64> AttachmentDaoImpl::selectAttachmentIdsByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectIdsByUserId));
    cursor.bind(userId);
    return idColumn(&cursor);
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::DeleteByTextMessageId));
    cursor.bind(textMessageId);
    cursor.exec();
}

void AttachmentDaoImpl::deleteAttachmentsByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::DeleteByUserId));
    cursor.bind(userId);
    cursor.exec();
}

QByteArray AttachmentDaoImpl::selectAttachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    // Only ids and last-modified times go into the pages, so a row changed without a new
    // last-modified time leaves the checksum as it was. The map of the whole room is loaded on
    // each call, whatever the page size.
    return selectAttachmentIdToLastModifiedMapByRoomId(roomId).toEntityPageList(pageSize).checksum();
}

qint64 AttachmentDaoImpl::countAttachments()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::Count));
    // COUNT gives one row even for an empty table, so the 0 is only a fallback for a cursor
    // without a row.
    return cursor.nextRow() ? cursor.columnInt64() : 0;
}

FlatSet<qint64> AttachmentDaoImpl::selectAttachmentIdsByAttachmentState(const AttachmentState &attachmentState)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectIdsByState));
    cursor.bind(attachmentState.toInt());
    return idColumn(&cursor);
}

FlatSet<qint64> AttachmentDaoImpl::selectAllAttachmentIds()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_dao_sql::SelectAllIds));
    return idColumn(&cursor);
}

// The three queries that end up here select just the id, in ascending order.
FlatSet<qint64> AttachmentDaoImpl::idColumn(SQLiteStatementWrapper *cursor)
{
    FlatSet<qint64> ids;
    while (cursor->nextRow())
        ids.insert(cursor->columnInt64());
    return ids;
}

Attachment AttachmentDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    // Each read moves on to the next column, so the values go into locals first: C++ does not fix
    // the order in which constructor arguments are evaluated, and reads placed there could swap
    // columns.
    const qint64 attachmentId = cursor->columnInt64();
    const qint64 textMessageId = cursor->columnInt64();
    const qint64 roomId = cursor->columnInt64();
    // Reverses the toInt of attachmentDaoBindColumns; the integers are in stored rows, so changing
    // what a state maps to changes the meaning of existing data.
    const AttachmentState attachmentState = AttachmentState::fromInt(cursor->columnInt());
    const QString fileName = cursor->columnString();
    const qint64 fileSize = cursor->columnInt64();
    const QByteArray fileChecksum = cursor->columnByteArray();
    const AttachmentProperties properties = AttachmentProperties::fromByteArray(cursor->columnByteArray());
    const qint64 createdUtcMillis = cursor->columnInt64();
    const qint64 lastModifiedUtcMillis = cursor->columnInt64();
    return Attachment(attachmentId, textMessageId, roomId, attachmentState, fileName, fileSize, fileChecksum,
                      properties, createdUtcMillis, lastModifiedUtcMillis);
}

AttachmentSet AttachmentDaoImpl::allRows(SQLiteStatementWrapper *cursor)
{
    AttachmentSet attachments;
    // The id is the primary key, so no two rows of one result share an id and none replaces
    // another here. No rows give an empty set.
    while (cursor->nextRow())
        attachments.insertOrUpdate(fromRow(cursor));
    return attachments;
}

EntityIdToLastModifiedMap AttachmentDaoImpl::lastModifiedMap(SQLiteStatementWrapper *cursor)
{
    // No ORDER BY in the SQL: the map sorts by id.
    QMap<qint64, qint64> lastModifiedUtcMillisById;
    while (cursor->nextRow()) {
        // The id has to be read before the time, as in the SELECT list of both queries that use
        // this reader.
        const qint64 attachmentId = cursor->columnInt64();
        const qint64 lastModifiedUtcMillis = cursor->columnInt64();
        lastModifiedUtcMillisById.insert(attachmentId, lastModifiedUtcMillis);
    }
    return EntityIdToLastModifiedMap(lastModifiedUtcMillisById);
}

} // namespace storage_impl
