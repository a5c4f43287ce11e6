/*
 * Carries a copy of the stored attachment to subscribers; with no toString override, it logs as
 * "AttachmentCreatedEngineEvent[]", without the payload.
 */
#pragma once

#include "Attachment.h"
#include "EngineEvent.h"

// An attachment was stored.
class AttachmentCreatedEngineEvent : public EngineEvent
{
public:
    AttachmentCreatedEngineEvent(const Attachment &attachment)
        : EngineEvent(EngineEventType::AttachmentCreated)
        , m_attachment(attachment)
    {
    }

    const Attachment &attachment() const { return m_attachment; }

private:
    Attachment m_attachment;
};
