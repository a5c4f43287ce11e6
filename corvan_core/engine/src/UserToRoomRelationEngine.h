#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationSet.h"

#include <QObject>

// Memberships of users in rooms, one per (user, room) pair. Neither the user
// nor the room is looked up here: callers make sure both exist.
class UserToRoomRelationEngine : public QObject
{
public:
    explicit UserToRoomRelationEngine(QObject *parent) : QObject(parent) {}

    // Refused when the pair is a member already.
    virtual void createUserToRoomRelation(const UserToRoomRelation &userToRoomRelation) = 0;
    // Refused when the pair is no member; announced even when nothing changed.
    virtual void updateUserToRoomRelation(const UserToRoomRelation &userToRoomRelation) = 0;
    virtual void deleteUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual void deleteUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual FlatSet<qint64> roomIdsByUserId(qint64 userId) = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) = 0;
    // The members of every room of the user, himself included; empty when he
    // is in no room.
    virtual FlatSet<qint64> userIdsSharingRoomsWithUserId(qint64 userId) = 0;
    // The union of the above over the users, each room merged once.
    virtual FlatSet<qint64> userIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) = 0;
    // The null relation when the pair is no member.
    virtual UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByUserId(qint64 userId) = 0;
    virtual UserToRoomRelationSet userToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) = 0;
    virtual UserToRoomRelationSet allUserToRoomRelations() = 0;
};
