#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/AcceptCallRequest.h"

namespace network_message_processor_impl {

// Takes a ringing call on one session of the callee; a session of any
// other user is refused and the call stays as it was.
class AcceptCallRequestHandler : public RequestHandlerOf<client_server_protocol::AcceptCallRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
