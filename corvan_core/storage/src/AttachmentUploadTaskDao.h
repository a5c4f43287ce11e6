#pragma once

// The rows of table ATTACHMENT_UPLOAD_TASK; its operations arrive with the table.
class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() = default;
};
