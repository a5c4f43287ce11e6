#pragma once

#include "FlatSet.h"
#include "Room.h"
#include "RoomSet.h"
#include "RoomType.h"
#include "TimeRange.h"
#include "UserToRoomRelationSet.h"

#include <QList>
#include <QObject>

// The only way to read and change rooms. A room is created with its first
// members; deleting it or clearing its history removes its messages,
// attachments and transfer tasks.
class RoomEngine : public QObject
{
public:
    explicit RoomEngine(QObject *parent) : QObject(parent) {}

    virtual qint64 nextRoomId() = 0;
    virtual void createRoom(const Room &room, const UserToRoomRelationSet &userToRoomRelations) = 0;
    virtual void createPrivateRoom(qint64 userId, qint64 otherUserId) = 0;
    virtual void updateRoom(const Room &room) = 0;
    virtual void deleteRoomByRoomId(qint64 roomId) = 0;
    // Deletes the top-level messages created in the window, with their replies.
    virtual void clearChatHistory(qint64 roomId, const TimeRange &timeRange) = 0;
    virtual Room findRoomByRoomId(qint64 roomId) = 0;
    // The lowest-id private room both users belong to, or the null room.
    virtual Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const = 0;
    virtual RoomSet roomsByRoomIds(const QList<qint64> &roomIds) = 0;
    virtual RoomSet roomsByUserId(qint64 userId) = 0;
    virtual RoomSet roomsByUserIdAndRoomType(qint64 userId, const RoomType &roomType) = 0;
    virtual FlatSet<qint64> roomIdsByUserIdAndRoomType(qint64 userId, const RoomType &roomType) = 0;
    virtual RoomSet allRooms() = 0;
    virtual bool isUserRelatedToRoom(qint64 userId, qint64 roomId) = 0;
};
