#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "UserSessionInfo.h"

namespace client_server_protocol {

// A session of the receiver's user changed: a connection came or went.
class UserSessionInfoUpdatedEvent : public NetworkMessage
{
public:
    UserSessionInfoUpdatedEvent() : NetworkMessage(NetworkMessageType::UserSessionInfoUpdatedEvent, true) {}
    explicit UserSessionInfoUpdatedEvent(const UserSessionInfo &userSessionInfo);

    static UserSessionInfoUpdatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    UserSessionInfo userSessionInfo() const { return m_userSessionInfo; }

private:
    UserSessionInfo m_userSessionInfo;
};

} // namespace client_server_protocol
