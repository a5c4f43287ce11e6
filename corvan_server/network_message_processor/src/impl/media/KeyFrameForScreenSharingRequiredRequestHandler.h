#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"

namespace network_message_processor_impl {

// Asks the publisher of a room's shared screen for a key frame, on every
// connection of his; a publisher who is no member of the room is not told.
class KeyFrameForScreenSharingRequiredRequestHandler : public RequestHandlerOf<client_server_protocol::KeyFrameForScreenSharingRequiredRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
