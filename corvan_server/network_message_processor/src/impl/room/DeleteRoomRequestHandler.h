#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/DeleteRoomRequest.h"

namespace network_message_processor_impl {

// Deletes a room with its messages, attachments and memberships.
class DeleteRoomRequestHandler final : public RequestHandlerOf<client_server_protocol::DeleteRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
