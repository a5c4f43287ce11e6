#pragma once

#include "EngineEvent.h"

// A user was stored for the first time.
class UserCreatedEngineEvent : public EngineEvent
{
public:
    UserCreatedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserCreated)
        , m_userId(userId)
    {
    }

    qint64 userId() const { return m_userId; }

private:
    qint64 m_userId;
};
