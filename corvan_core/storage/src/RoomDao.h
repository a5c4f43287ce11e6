#pragma once

#include "Room.h"
#include "RoomSet.h"

// The rows of table ROOM.
class RoomDao
{
public:
    virtual ~RoomDao() = default;

    // The next id from the room counter, never handed out twice.
    virtual qint64 nextRoomId() = 0;
    virtual void insertOrReplaceRoom(const Room &room) = 0;
    // The null Room when no row matches.
    virtual Room selectRoomByRoomId(qint64 roomId) = 0;
    virtual RoomSet selectAllRooms() = 0;
    virtual void deleteRoomByRoomId(qint64 roomId) = 0;
};
