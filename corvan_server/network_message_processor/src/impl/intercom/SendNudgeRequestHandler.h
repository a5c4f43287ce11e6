#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SendNudgeRequest.h"

namespace network_message_processor_impl {

// Draws the attention of chosen members of a room: their connected
// sessions get an event, their devices with a token a push; a member the
// sender nudged moments ago gets nothing (NudgeLimiter).
class SendNudgeRequestHandler : public RequestHandlerOf<client_server_protocol::SendNudgeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    // The members' sessions holding a client device token whose user is
    // listed get a push, connected or not.
    static void sendNudgePushNotifications(CorvanServer *server, qint64 roomId, qint64 senderUserId,
                                           const FlatSet<qint64> &userIds);

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
