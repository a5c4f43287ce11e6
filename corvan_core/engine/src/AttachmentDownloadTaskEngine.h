#pragma once

#include "AttachmentDownloadTask.h"
#include "FlatSet.h"

#include <QList>
#include <QObject>

// At most one download task per attachment; completed tasks whose file went
// away or no longer matches are purged every hour.
class AttachmentDownloadTaskEngine : public QObject
{
public:
    explicit AttachmentDownloadTaskEngine(QObject *parent) : QObject(parent) {}

    virtual void createAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask) = 0;
    virtual void updateAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    // Ids without a task are ignored.
    virtual void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds) = 0;
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentDownloadTask> allAttachmentDownloadTasks() = 0;
    virtual void deleteDanglingAttachmentDownloadTasks() = 0;
};
