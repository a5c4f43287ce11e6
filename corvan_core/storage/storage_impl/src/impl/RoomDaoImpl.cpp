/*
 * Keeps rooms in the SQLite table ROOM, one row per room id. The constructor creates the table;
 * after that each query or write takes its statement from the shared DaoContext, binds values in
 * the order of the placeholders and steps it. Rows become Room objects in fromRow, which reads
 * columns by position, so the table's column order is part of the contract.
 */
#include "RoomDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace room_dao_sql {
// IF NOT EXISTS leaves a table that is already there untouched: a column added here does not reach
// an existing database.
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, "
                               "ROOM_NAME TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
                               "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)";
// A row with the same ROOM_ID is removed and written anew, so nothing of the old row survives.
constexpr SqlText InsertOrReplace{"INSERT OR REPLACE INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, "
                                  "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?)"};
constexpr SqlText SelectByRoomId{"SELECT * FROM ROOM WHERE ROOM_ID = ?"};
constexpr SqlText SelectAll{"SELECT * FROM ROOM ORDER BY ROOM_ID ASC"};
constexpr SqlText DeleteByRoomId{"DELETE FROM ROOM WHERE ROOM_ID = ?"};
} // namespace room_dao_sql

namespace storage_impl {

RoomDaoImpl::RoomDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(room_dao_sql::CreateTable));
}

qint64 RoomDaoImpl::nextRoomId()
{
    return m_daoContext->nextId(EntityType::Room);
}

void RoomDaoImpl::insertOrReplaceRoom(const Room &room)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(room_dao_sql::InsertOrReplace));
    cursor.bind(room.roomId());
    cursor.bind(room.roomType().toInt());
    cursor.bind(room.roomName());
    cursor.bind(room.properties().toByteArray());
    cursor.bind(room.createdUtcMillis());
    cursor.bind(room.lastModifiedUtcMillis());
    cursor.exec();
}

Room RoomDaoImpl::selectRoomByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(room_dao_sql::SelectByRoomId));
    cursor.bind(roomId);
    // An unknown id gives a default-constructed Room, not an error.
    return cursor.nextRow() ? fromRow(&cursor) : Room();
}

RoomSet RoomDaoImpl::selectAllRooms()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(room_dao_sql::SelectAll));
    RoomSet rooms;
    while (cursor.nextRow())
        rooms.insertOrUpdate(fromRow(&cursor));
    return rooms;
}

void RoomDaoImpl::deleteRoomByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(room_dao_sql::DeleteByRoomId));
    cursor.bind(roomId);
    cursor.exec();
}

Room RoomDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    // Each call reads the next column, so these lines must keep the order of CreateTable, which
    // SELECT * returns.
    const qint64 roomId = cursor->columnInt64();
    const RoomType roomType = RoomType::fromInt(cursor->columnInt());
    const QString roomName = cursor->columnString();
    const RoomProperties properties = RoomProperties::fromByteArray(cursor->columnByteArray());
    const qint64 createdUtcMillis = cursor->columnInt64();
    const qint64 lastModifiedUtcMillis = cursor->columnInt64();
    return Room(roomId, roomType, roomName, properties, createdUtcMillis, lastModifiedUtcMillis);
}

} // namespace storage_impl
