#pragma once

#include "EngineEvent.h"
#include "TextMessage.h"

// A message was deleted; it travels as it was.
class TextMessageDeletedEngineEvent : public EngineEvent
{
public:
    TextMessageDeletedEngineEvent(const TextMessage &textMessage)
        : EngineEvent(EngineEventType::TextMessageDeleted)
        , m_textMessage(textMessage)
    {
    }

    const TextMessage &textMessage() const { return m_textMessage; }

private:
    TextMessage m_textMessage;
};
