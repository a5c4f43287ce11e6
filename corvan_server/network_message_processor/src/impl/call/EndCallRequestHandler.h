#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/EndCallRequest.h"

namespace network_message_processor_impl {

// Ends, cancels or declines a call for either party; a session of any
// other user is refused and the call stays as it was.
class EndCallRequestHandler : public RequestHandlerOf<client_server_protocol::EndCallRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
