/*
 * Carries an attachment after and before a write, for subscribers to compare.
 */
#pragma once

#include "Attachment.h"
#include "EngineEvent.h"

// An attachment was written again.
class AttachmentUpdatedEngineEvent : public EngineEvent
{
public:
    // The new state comes first; swapped arguments would compile, as the types are equal.
    AttachmentUpdatedEngineEvent(const Attachment &attachment, const Attachment &oldAttachment)
        : EngineEvent(EngineEventType::AttachmentUpdated)
        , m_attachment(attachment)
        , m_oldAttachment(oldAttachment)
    {
    }

    const Attachment &attachment() const { return m_attachment; }
    const Attachment &oldAttachment() const { return m_oldAttachment; }

private:
    Attachment m_attachment;
    Attachment m_oldAttachment;
};
