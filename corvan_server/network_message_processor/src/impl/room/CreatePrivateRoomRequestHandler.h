#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/CreatePrivateRoomRequest.h"

namespace network_message_processor_impl {

// Answers the private room of the requester and another user, created when
// the two have none; an existing one only when the requester had archived
// it, which takes it out of the archive with his settings reset.
class CreatePrivateRoomRequestHandler final : public RequestHandlerOf<client_server_protocol::CreatePrivateRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
