/*
 * Pairs a new upload task with its attachment, both copied in, so a subscriber needs no second
 * lookup to know what is being uploaded.
 */
#pragma once

#include "Attachment.h"
#include "AttachmentUploadTask.h"
#include "EngineEvent.h"

// An upload task was stored for an attachment.
class AttachmentUploadTaskCreatedEngineEvent : public EngineEvent
{
public:
    AttachmentUploadTaskCreatedEngineEvent(const AttachmentUploadTask &attachmentUploadTask,
                                           const Attachment &attachment)
        : EngineEvent(EngineEventType::AttachmentUploadTaskCreated)
        , m_attachmentUploadTask(attachmentUploadTask)
        , m_attachment(attachment)
    {
    }

    // Both accessors return references into the event, valid no longer than the event itself.
    const AttachmentUploadTask &attachmentUploadTask() const { return m_attachmentUploadTask; }
    const Attachment &attachment() const { return m_attachment; }

    QString toString() const override;

private:
    AttachmentUploadTask m_attachmentUploadTask;
    Attachment m_attachment;
};
