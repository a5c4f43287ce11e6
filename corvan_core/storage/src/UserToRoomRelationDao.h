#pragma once

// The rows of table USER_TO_ROOM_RELATION; its operations arrive with the table.
class UserToRoomRelationDao
{
public:
    virtual ~UserToRoomRelationDao() = default;
};
