#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/TestPushNotificationRequest.h"

namespace network_message_processor_impl {

// Sends a test push to every session of the requester, or of the server;
// the push sender decides which sessions a push can reach.
class TestPushNotificationRequestHandler
    : public RequestHandlerOf<client_server_protocol::TestPushNotificationRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
