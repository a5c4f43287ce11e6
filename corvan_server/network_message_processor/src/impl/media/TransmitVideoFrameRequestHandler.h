#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/TransmitVideoFrameRequest.h"

namespace network_message_processor_impl {

// Relays a camera frame unchanged to every session watching a room the
// sender streams to.
class TransmitVideoFrameRequestHandler : public RequestHandlerOf<client_server_protocol::TransmitVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
