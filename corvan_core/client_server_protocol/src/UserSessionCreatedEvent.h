/*
 * Wraps one session description as an event that is built either empty or with its data.
 */
#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "UserSessionInfo.h"

namespace client_server_protocol {

// A session of the receiver's user was created.
class UserSessionCreatedEvent : public NetworkMessage
{
public:
    // The two constructors pass opposite flags to the base: true for this empty event, false for
    // one that carries a session.
    UserSessionCreatedEvent() : NetworkMessage(NetworkMessageType::UserSessionCreatedEvent, true) {}
    explicit UserSessionCreatedEvent(const UserSessionInfo &userSessionInfo);

    static UserSessionCreatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    UserSessionInfo userSessionInfo() const { return m_userSessionInfo; }

private:
    UserSessionInfo m_userSessionInfo;
};

} // namespace client_server_protocol
