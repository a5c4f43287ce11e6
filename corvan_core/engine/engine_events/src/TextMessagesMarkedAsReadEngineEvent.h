/*
 * Carries only the id of the user who read; which messages were marked is not part of the event.
 */
#pragma once

#include "EngineEvent.h"

// A user marked messages as read.
class TextMessagesMarkedAsReadEngineEvent : public EngineEvent
{
public:
    TextMessagesMarkedAsReadEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::TextMessagesMarkedAsRead)
        , m_userId(userId)
    {
    }

    qint64 userId() const { return m_userId; }

private:
    qint64 m_userId;
};
