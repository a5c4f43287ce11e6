#pragma once

#include "BasicPermissionsRequestHandler.h"

#include "client_server_protocol/BasicGlobalPermissionsRequest.h"
#include "client_server_protocol/BasicGlobalPermissionsResponse.h"

namespace network_message_processor_impl {

// Answers the basic global permissions.
class BasicGlobalPermissionsRequestHandler final
    : public BasicPermissionsRequestHandler<client_server_protocol::BasicGlobalPermissionsRequest,
                                            client_server_protocol::BasicGlobalPermissionsResponse,
                                            &ServerPropertyEngine::basicGlobalPermissions>
{
public:
    using BasicPermissionsRequestHandler::BasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
