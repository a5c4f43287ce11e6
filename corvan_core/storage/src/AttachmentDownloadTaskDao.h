#pragma once

// The rows of table ATTACHMENT_DOWNLOAD_TASK; its operations arrive with the table.
class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() = default;
};
