#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/TransmitSvcVideoFrameRequest.h"

namespace network_message_processor_impl {

// Relays a scalable camera frame to every session watching a room the
// sender streams to, each trimmed and counted by that receiver's flow
// control, and answers with the server's time.
class TransmitSvcVideoFrameRequestHandler : public RequestHandlerOf<client_server_protocol::TransmitSvcVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
