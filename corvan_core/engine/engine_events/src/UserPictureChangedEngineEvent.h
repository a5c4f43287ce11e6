#pragma once

#include "EngineEvent.h"

// A user's picture was stored (the first one included).
class UserPictureChangedEngineEvent : public EngineEvent
{
public:
    UserPictureChangedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserPictureChanged)
        , m_userId(userId)
    {
    }

    qint64 userId() const { return m_userId; }

    QString toString() const override;

private:
    qint64 m_userId;
};
