#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UsersByUserIdsRequest.h"

namespace network_message_processor_impl {

// The users with the given ids; unknown ids are skipped.
class UsersByUserIdsRequestHandler : public RequestHandlerOf<client_server_protocol::UsersByUserIdsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
