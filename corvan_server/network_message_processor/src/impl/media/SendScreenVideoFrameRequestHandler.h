#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"

namespace network_message_processor_impl {

// Relays a screen frame to the room's members, the publisher's own
// session only with its screen-sharing echo on.
class SendScreenVideoFrameRequestHandler : public RequestHandlerOf<client_server_protocol::SendScreenVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
