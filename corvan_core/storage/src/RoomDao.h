#pragma once

// The rows of table ROOM; its operations arrive with the table.
class RoomDao
{
public:
    virtual ~RoomDao() = default;
};
