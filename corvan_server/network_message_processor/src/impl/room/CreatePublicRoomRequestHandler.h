#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"

namespace network_message_processor_impl {

// Creates a public room under the trimmed name, with the requester as its
// moderator and only member.
class CreatePublicRoomRequestHandler final : public RequestHandlerOf<client_server_protocol::CreatePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
