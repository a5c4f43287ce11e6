/*
 * Declares the abstract interface through which upload tasks are created, changed, listed and
 * removed. Creating and updating take a whole task, while lookup and deletion go by attachment id,
 * which is enough because that id names one task at most.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "FlatSet.h"

#include <QList>
#include <QObject>

// At most one upload task per attachment.
class AttachmentUploadTaskEngine : public QObject
{
public:
    // A non-null parent owns the engine and deletes it with its other children.
    explicit AttachmentUploadTaskEngine(QObject *parent) : QObject(parent) {}

    virtual void createAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask) = 0;
    virtual void updateAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    // Ids without a task are ignored.
    virtual void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds) = 0;
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentUploadTask> allAttachmentUploadTasks() = 0;
};
