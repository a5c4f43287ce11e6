/*
 * Carries a set of stored messages in one event, together with a flag on how they were written.
 */
#pragma once

#include "EngineEvent.h"
#include "TextMessageSet.h"

// Messages were stored; isNewlyCreated is false for a batch write.
class TextMessagesCreatedEngineEvent : public EngineEvent
{
public:
    // The flag is taken as passed and not derived from the set, so the emitter must choose it
    // correctly.
    TextMessagesCreatedEngineEvent(const TextMessageSet &textMessages, bool isNewlyCreated)
        : EngineEvent(EngineEventType::TextMessagesCreated)
        , m_textMessages(textMessages)
        , m_isNewlyCreated(isNewlyCreated)
    {
    }

    const TextMessageSet &textMessages() const { return m_textMessages; }
    bool isNewlyCreated() const { return m_isNewlyCreated; }

    QString toString() const override;

private:
    TextMessageSet m_textMessages;
    bool m_isNewlyCreated;
};
