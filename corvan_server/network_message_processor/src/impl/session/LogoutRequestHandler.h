#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/LogoutRequest.h"

namespace network_message_processor_impl {

// Ends the requester's session in the next turn, after the answer has gone
// to its connection.
class LogoutRequestHandler : public RequestHandlerOf<client_server_protocol::LogoutRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
