#pragma once

#include "AttachmentDownloadTaskState.h"

#include <QString>

// A file download task: the attachment (one task per attachment), its local
// file and how far the task is.
class AttachmentDownloadTask
{
public:
    AttachmentDownloadTask() = default;
    AttachmentDownloadTask(qint64 attachmentId, const QString &filePathName, AttachmentDownloadTaskState state);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString &filePathName() const { return m_filePathName; }
    AttachmentDownloadTaskState state() const { return m_state; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    AttachmentDownloadTaskState m_state = AttachmentDownloadTaskState::Active;
};
