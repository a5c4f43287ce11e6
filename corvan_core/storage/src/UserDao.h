#pragma once

// The rows of table USER; its operations arrive with the table.
class UserDao
{
public:
    virtual ~UserDao() = default;
};
