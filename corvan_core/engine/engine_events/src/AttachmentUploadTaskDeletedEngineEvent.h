/*
 * Hands subscribers the last state of an upload task as a copy, since storage no longer has it
 * once the event is announced.
 */
#pragma once

#include "AttachmentUploadTask.h"
#include "EngineEvent.h"

// An upload task was deleted; it travels as it was.
class AttachmentUploadTaskDeletedEngineEvent : public EngineEvent
{
public:
    AttachmentUploadTaskDeletedEngineEvent(const AttachmentUploadTask &deletedAttachmentUploadTask)
        : EngineEvent(EngineEventType::AttachmentUploadTaskDeleted)
        , m_deletedAttachmentUploadTask(deletedAttachmentUploadTask)
    {
    }

    // Refers into the event; copy it to keep it longer.
    const AttachmentUploadTask &deletedAttachmentUploadTask() const { return m_deletedAttachmentUploadTask; }

    QString toString() const override;

private:
    AttachmentUploadTask m_deletedAttachmentUploadTask;
};
