#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "UserIntercomSummary.h"

namespace client_server_protocol {

// A user's merged intercom summary changed: five arguments, user id and four
// room-id lists.
class UserIntercomSummaryUpdatedEvent : public NetworkMessage
{
public:
    UserIntercomSummaryUpdatedEvent() : NetworkMessage(NetworkMessageType::UserIntercomSummaryUpdatedEvent, true) {}
    explicit UserIntercomSummaryUpdatedEvent(const UserIntercomSummary &userIntercomSummary);

    static UserIntercomSummaryUpdatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const UserIntercomSummary &userIntercomSummary() const { return m_userIntercomSummary; }

private:
    UserIntercomSummary m_userIntercomSummary;
};

} // namespace client_server_protocol
