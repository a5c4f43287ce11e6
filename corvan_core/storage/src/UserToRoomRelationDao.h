#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationSet.h"

// The rows of table USER_TO_ROOM_RELATION: one per membership of a user in a room.
class UserToRoomRelationDao
{
public:
    virtual ~UserToRoomRelationDao() = default;

    virtual void insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) = 0;
    // Logs its progress at debug severity.
    virtual UserToRoomRelationSet selectAllUserToRoomRelations() = 0;
    // The null UserToRoomRelation when the user is not in the room.
    virtual UserToRoomRelation selectUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // The users who share at least one room with the user, the user included
    // when in any room; empty for a user who is in no room.
    virtual FlatSet<qint64> selectUserIdsSharingRoomsWithUserId(qint64 userId) = 0;
    // The union of the above over the users, each room read once however
    // many of them are in it.
    virtual FlatSet<qint64> selectUserIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) = 0;
};
