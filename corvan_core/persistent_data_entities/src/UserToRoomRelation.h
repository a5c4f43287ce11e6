#pragma once

#include "UserToRoomRelationProperties.h"

// Membership of one user in one room; the pair (user id, room id) is its key.
// The set that holds it prints it, so it has no debug text of its own.
class UserToRoomRelation
{
public:
    UserToRoomRelation() = default;
    UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties &properties);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const UserToRoomRelationProperties &properties() const { return m_properties; }

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    UserToRoomRelationProperties m_properties;
};
