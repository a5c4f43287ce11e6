/*
 * Carries a download task in two states, after and before the write, so that a subscriber can
 * compare them and react to what changed.
 */
#pragma once

#include "AttachmentDownloadTask.h"
#include "EngineEvent.h"

// A download task was written again.
class AttachmentDownloadTaskUpdatedEngineEvent : public EngineEvent
{
public:
    // New state first, old state second: both parameters have the same type, so swapped arguments
    // compile and silently reverse the change.
    AttachmentDownloadTaskUpdatedEngineEvent(const AttachmentDownloadTask &attachmentDownloadTask,
                                             const AttachmentDownloadTask &oldAttachmentDownloadTask)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskUpdated)
        , m_attachmentDownloadTask(attachmentDownloadTask)
        , m_oldAttachmentDownloadTask(oldAttachmentDownloadTask)
    {
    }

    const AttachmentDownloadTask &attachmentDownloadTask() const { return m_attachmentDownloadTask; }
    const AttachmentDownloadTask &oldAttachmentDownloadTask() const { return m_oldAttachmentDownloadTask; }

    QString toString() const override;

private:
    AttachmentDownloadTask m_attachmentDownloadTask;
    AttachmentDownloadTask m_oldAttachmentDownloadTask;
};
