#pragma once

// The rows of table USER_SESSION_SNAPSHOT; its operations arrive with the table.
class UserSessionSnapshotDao
{
public:
    virtual ~UserSessionSnapshotDao() = default;
};
