#pragma once

#include "SetUserFieldRequestHandler.h"

#include "client_server_protocol/SetUserStatusRequest.h"

namespace network_message_processor_impl {

// Activates or suspends a user, or marks it for deletion, which the engine
// carries out a second later.
class SetUserStatusRequestHandler final
    : public SetUserFieldRequestHandler<client_server_protocol::SetUserStatusRequest,
                                        client_server_protocol::SetUserStatusResponse>
{
public:
    using SetUserFieldRequestHandler::SetUserFieldRequestHandler;

protected:
    UserChange change() const override { return UserChange{.status = m_request.userStatus()}; }
};

} // namespace network_message_processor_impl
