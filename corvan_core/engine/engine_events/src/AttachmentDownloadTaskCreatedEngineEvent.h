/*
 * Pairs a new download task with its attachment, both copied in, so a subscriber gets the two
 * together without a lookup.
 */
#pragma once

#include "Attachment.h"
#include "AttachmentDownloadTask.h"
#include "EngineEvent.h"

// A download task was stored for an attachment.
class AttachmentDownloadTaskCreatedEngineEvent : public EngineEvent
{
public:
    // The base constructor gets the fixed kind, which is what a subscriber tests before casting to
    // this class and reading the payload.
    AttachmentDownloadTaskCreatedEngineEvent(const AttachmentDownloadTask &attachmentDownloadTask,
                                             const Attachment &attachment)
        : EngineEvent(EngineEventType::AttachmentDownloadTaskCreated)
        , m_attachmentDownloadTask(attachmentDownloadTask)
        , m_attachment(attachment)
    {
    }

    const AttachmentDownloadTask &attachmentDownloadTask() const { return m_attachmentDownloadTask; }
    const Attachment &attachment() const { return m_attachment; }

    QString toString() const override;

private:
    AttachmentDownloadTask m_attachmentDownloadTask;
    Attachment m_attachment;
};
