#pragma once

// The rows of table ATTACHMENT; its operations arrive with the table.
class AttachmentDao
{
public:
    virtual ~AttachmentDao() = default;
};
