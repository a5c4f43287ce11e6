#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UsersToRoomsChartRequest.h"

namespace network_message_processor_impl {

// The users, rooms and memberships the requester sees, unless the client
// already holds them; checked and answered on the thread pool.
class UsersToRoomsChartRequestHandler : public RequestHandlerOf<client_server_protocol::UsersToRoomsChartRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

} // namespace network_message_processor_impl
