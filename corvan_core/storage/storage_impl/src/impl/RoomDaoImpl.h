/*
 * Declares the SQLite storage of rooms; it works through a DaoContext held as a plain pointer and
 * not released here, so the context must live longer.
 */
#pragma once

#include "RoomDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

class RoomDaoImpl : public RoomDao
{
public:
    explicit RoomDaoImpl(DaoContext *daoContext);

    qint64 nextRoomId() override;
    void insertOrReplaceRoom(const Room &room) override;
    Room selectRoomByRoomId(qint64 roomId) override;
    RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(qint64 roomId) override;

private:
    static Room fromRow(SQLiteStatementWrapper *cursor);

    DaoContext *m_daoContext;
};

} // namespace storage_impl
