#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/RenamePublicRoomRequest.h"

namespace network_message_processor_impl {

// Stores the room's new name as sent.
class RenamePublicRoomRequestHandler final : public RequestHandlerOf<client_server_protocol::RenamePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
