#pragma once

#include "SetUserFieldRequestHandler.h"

#include "client_server_protocol/SetUserAdminRoleRequest.h"

namespace network_message_processor_impl {

// Gives a user the administrator role or takes it away; the rights follow
// from the engine's event.
class SetUserAdminRoleRequestHandler final
    : public SetUserFieldRequestHandler<client_server_protocol::SetUserAdminRoleRequest,
                                        client_server_protocol::SetUserAdminRoleResponse>
{
public:
    using SetUserFieldRequestHandler::SetUserFieldRequestHandler;

protected:
    UserChange change() const override { return UserChange{.isAdmin = m_request.isAdmin()}; }
};

} // namespace network_message_processor_impl
