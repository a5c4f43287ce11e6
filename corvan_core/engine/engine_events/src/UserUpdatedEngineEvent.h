#pragma once

#include "EngineEvent.h"
#include "User.h"

// A user was written again; both the new and the stored value travel along.
class UserUpdatedEngineEvent : public EngineEvent
{
public:
    UserUpdatedEngineEvent(const User &user, const User &oldUser)
        : EngineEvent(EngineEventType::UserUpdated)
        , m_user(user)
        , m_oldUser(oldUser)
    {
    }

    const User &user() const { return m_user; }
    const User &oldUser() const { return m_oldUser; }

private:
    User m_user;
    User m_oldUser;
};
