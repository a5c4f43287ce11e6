/*
 * Declares the handler that passes the request's push options to the requester's session; the
 * answer carries no error even when there is no session.
 */
#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetUserPushNotificationOptionsRequest.h"

namespace network_message_processor_impl {

// Stores when the session wants pushes.
class SetUserPushNotificationOptionsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetUserPushNotificationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
