#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/UserSessionInfosRequest.h"

namespace network_message_processor_impl {

// Lists the live sessions of the user the request names: the permission
// rule admits another user only for an administrator.
class UserSessionInfosRequestHandler : public RequestHandlerOf<client_server_protocol::UserSessionInfosRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
