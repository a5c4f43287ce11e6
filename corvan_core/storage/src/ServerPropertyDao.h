#pragma once

// The rows of table SERVER_PROPERTY; its operations arrive with the table.
class ServerPropertyDao
{
public:
    virtual ~ServerPropertyDao() = default;
};
