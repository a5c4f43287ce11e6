#pragma once

#include "EngineEvent.h"

// A user's picture was deleted (or there was none to delete).
class UserPictureDeletedEngineEvent : public EngineEvent
{
public:
    UserPictureDeletedEngineEvent(qint64 userId)
        : EngineEvent(EngineEventType::UserPictureDeleted)
        , m_userId(userId)
    {
    }

    qint64 userId() const { return m_userId; }

    QString toString() const override;

private:
    qint64 m_userId;
};
