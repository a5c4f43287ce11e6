#pragma once

// The rows of table TEXT_MESSAGE; its operations arrive with the table.
class TextMessageDao
{
public:
    virtual ~TextMessageDao() = default;
};
