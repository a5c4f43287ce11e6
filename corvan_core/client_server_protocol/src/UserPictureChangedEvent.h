#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "UserPicture.h"

namespace client_server_protocol {

// A user's picture was created, changed or deleted; a deleted picture comes
// with empty image data and both times 0.
class UserPictureChangedEvent : public NetworkMessage
{
public:
    UserPictureChangedEvent() : NetworkMessage(NetworkMessageType::UserPictureChangedEvent, true) {}
    explicit UserPictureChangedEvent(const UserPicture &userPicture);

    static UserPictureChangedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const UserPicture &userPicture() const { return m_userPicture; }

private:
    UserPicture m_userPicture;
};

} // namespace client_server_protocol
