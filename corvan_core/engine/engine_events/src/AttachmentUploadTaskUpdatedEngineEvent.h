/*
 * Carries an upload task in two states, after and before the write, so that a subscriber can tell
 * which change took place.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "EngineEvent.h"

// An upload task was written again.
class AttachmentUploadTaskUpdatedEngineEvent : public EngineEvent
{
public:
    // New state first, old state second: the compiler can't catch swapped arguments here, because
    // both are of the same type.
    AttachmentUploadTaskUpdatedEngineEvent(const AttachmentUploadTask &attachmentUploadTask,
                                           const AttachmentUploadTask &oldAttachmentUploadTask)
        : EngineEvent(EngineEventType::AttachmentUploadTaskUpdated)
        , m_attachmentUploadTask(attachmentUploadTask)
        , m_oldAttachmentUploadTask(oldAttachmentUploadTask)
    {
    }

    const AttachmentUploadTask &attachmentUploadTask() const { return m_attachmentUploadTask; }
    const AttachmentUploadTask &oldAttachmentUploadTask() const { return m_oldAttachmentUploadTask; }

    QString toString() const override;

private:
    AttachmentUploadTask m_attachmentUploadTask;
    AttachmentUploadTask m_oldAttachmentUploadTask;
};
