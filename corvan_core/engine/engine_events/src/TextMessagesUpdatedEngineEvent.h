#pragma once

#include "EngineEvent.h"
#include "TextMessageSet.h"

// Messages were written again; the old set holds them as they were stored before.
class TextMessagesUpdatedEngineEvent : public EngineEvent
{
public:
    TextMessagesUpdatedEngineEvent(const TextMessageSet &textMessages, const TextMessageSet &oldTextMessages)
        : EngineEvent(EngineEventType::TextMessagesUpdated)
        , m_textMessages(textMessages)
        , m_oldTextMessages(oldTextMessages)
    {
    }

    const TextMessageSet &textMessages() const { return m_textMessages; }
    const TextMessageSet &oldTextMessages() const { return m_oldTextMessages; }

    QString toString() const override;

private:
    TextMessageSet m_textMessages;
    TextMessageSet m_oldTextMessages;
};
