#pragma once

#include "EngineEvent.h"
#include "UserPicture.h"

// A user's picture was stored (the first one included). It carries the
// picture as written, so that announcing it reads no blob of up to 4 MiB
// back from the table.
class UserPictureChangedEngineEvent : public EngineEvent
{
public:
    explicit UserPictureChangedEngineEvent(const UserPicture &userPicture)
        : EngineEvent(EngineEventType::UserPictureChanged)
        , m_userPicture(userPicture)
    {
    }

    qint64 userId() const { return m_userPicture.userId(); }
    const UserPicture &userPicture() const { return m_userPicture; }

    QString toString() const override;

private:
    UserPicture m_userPicture;
};
