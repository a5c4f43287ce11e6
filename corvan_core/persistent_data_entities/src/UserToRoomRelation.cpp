/*
 * Builds a non-null membership; the ids are taken over unchecked.
 */
#include "UserToRoomRelation.h"

UserToRoomRelation::UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties &properties)
    : m_isNull(false)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_properties(properties)
{
}
