#pragma once

#include "AttachmentUploadTaskState.h"

#include <QString>

// A file upload task: the attachment (one task per attachment), its local
// file and how far the task is.
class AttachmentUploadTask
{
public:
    AttachmentUploadTask() = default;
    AttachmentUploadTask(qint64 attachmentId, const QString &filePathName, AttachmentUploadTaskState state);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString &filePathName() const { return m_filePathName; }
    AttachmentUploadTaskState state() const { return m_state; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    AttachmentUploadTaskState m_state = AttachmentUploadTaskState::Active;
};
