#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/TestPushNotificationRequest.h"

namespace network_message_processor_impl {

// Sends a test push to every session of the requester, or of the server,
// whose device the push sender can reach; with none, answers why not.
class TestPushNotificationRequestHandler
    : public RequestHandlerOf<client_server_protocol::TestPushNotificationRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
