#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/DeleteUserSessionRequest.h"

namespace network_message_processor_impl {

// Ends a session named by its hash: one's own, or any when the requester is
// an administrator.
class DeleteUserSessionRequestHandler : public RequestHandlerOf<client_server_protocol::DeleteUserSessionRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
