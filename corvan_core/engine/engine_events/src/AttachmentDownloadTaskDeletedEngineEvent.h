/*
 * Hands subscribers a copy of the download task taken at deletion, so they need not read it from
 * storage, where it is gone.
 */
#pragma once

#include "AttachmentDownloadTask.h"
#include "EngineEvent.h"

// A download task was deleted; it travels as it was.
class AttachmentDownloadTaskDeletedEngineEvent : public EngineEvent
{
public:
    AttachmentDownloadTaskDeletedEngineEvent(const AttachmentDownloadTask &deletedAttachmentDownloadTask)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskDeleted)
        , m_deletedAttachmentDownloadTask(deletedAttachmentDownloadTask)
    {
    }

    // Refers into the event; copy the task to keep it after the slot returns.
    const AttachmentDownloadTask &deletedAttachmentDownloadTask() const { return m_deletedAttachmentDownloadTask; }

    QString toString() const override;

private:
    AttachmentDownloadTask m_deletedAttachmentDownloadTask;
};
