#pragma once

#include "AttachmentUploadTask.h"

#include <QList>

// The rows of table ATTACHMENT_UPLOAD_TASK: one task per attachment, keyed by its id.
class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() = default;

    // Replaces the attachment's task when it has one.
    virtual void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask &task) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentUploadTask selectAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() = 0;
};
