#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AddUserToPublicRoomsRequest.h"

namespace network_message_processor_impl {

// Makes a user an ordinary member of several public rooms, and answers the
// rooms he joined by this request.
class AddUserToPublicRoomsRequestHandler final
    : public RequestHandlerOf<client_server_protocol::AddUserToPublicRoomsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
