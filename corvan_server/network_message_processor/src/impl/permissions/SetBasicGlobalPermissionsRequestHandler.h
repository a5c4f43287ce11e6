#pragma once

#include "SetBasicPermissionsRequestHandler.h"

#include "client_server_protocol/SetBasicGlobalPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the basic global permissions.
class SetBasicGlobalPermissionsRequestHandler final
    : public SetBasicPermissionsRequestHandler<client_server_protocol::SetBasicGlobalPermissionsRequest,
                                               client_server_protocol::SetBasicGlobalPermissionsResponse,
                                               &ServerPropertyEngine::setBasicGlobalPermissions>
{
public:
    using SetBasicPermissionsRequestHandler::SetBasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
