#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AddUserToPublicRoomRequest.h"

namespace network_message_processor_impl {

// Makes a user an ordinary member of a public room.
class AddUserToPublicRoomRequestHandler final
    : public RequestHandlerOf<client_server_protocol::AddUserToPublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
