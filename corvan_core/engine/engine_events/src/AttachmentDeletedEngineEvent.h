#pragma once

#include "EngineEvent.h"

// An attachment was deleted; its file is for the subscribers to remove.
class AttachmentDeletedEngineEvent : public EngineEvent
{
public:
    AttachmentDeletedEngineEvent(qint64 attachmentId, qint64 textMessageId)
        : EngineEvent(EngineEventType::AttachmentDeleted)
        , m_attachmentId(attachmentId)
        , m_textMessageId(textMessageId)
    {
    }

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_attachmentId;
    qint64 m_textMessageId;
};
