#pragma once

#include "AttachmentDownloadTask.h"

#include <QList>

// The rows of table ATTACHMENT_DOWNLOAD_TASK: one task per attachment, keyed by its id.
class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() = default;

    // Replaces the attachment's task when it has one.
    virtual void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask &task) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentDownloadTask selectAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() = 0;
};
