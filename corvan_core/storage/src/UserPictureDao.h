#pragma once

// The rows of table USER_PICTURE; its operations arrive with the table.
class UserPictureDao
{
public:
    virtual ~UserPictureDao() = default;
};
