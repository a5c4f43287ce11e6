#pragma once

// The rows of table LOCAL_DATA_ITEM; its operations arrive with the table.
class LocalDataItemDao
{
public:
    virtual ~LocalDataItemDao() = default;
};
