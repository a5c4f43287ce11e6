#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// A session of the receiver's user ended. The hash's length is not
// checked.
class UserSessionDeletedEvent : public NetworkMessage
{
public:
    UserSessionDeletedEvent() : NetworkMessage(NetworkMessageType::UserSessionDeletedEvent, true) {}
    explicit UserSessionDeletedEvent(const QByteArray &userSessionIdHash);

    static UserSessionDeletedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QByteArray userSessionIdHash() const { return m_userSessionIdHash; }

private:
    QByteArray m_userSessionIdHash;
};

} // namespace client_server_protocol
