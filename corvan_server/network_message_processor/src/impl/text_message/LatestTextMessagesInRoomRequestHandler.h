#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"

namespace network_message_processor_impl {

// The newest messages of a room above an id, with their attachments.
class LatestTextMessagesInRoomRequestHandler : public RequestHandlerOf<client_server_protocol::LatestTextMessagesInRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
