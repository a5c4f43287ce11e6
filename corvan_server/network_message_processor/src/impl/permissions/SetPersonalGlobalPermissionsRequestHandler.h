/*
 * Binds the request and response types to the shared layer handler, whose handle() calls the
 * override below and wraps the error it returns.
 */
#pragma once

#include "PermissionLayerRequestHandler.h"

#include "client_server_protocol/SetPersonalGlobalPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the personal global permissions of a user.
class SetPersonalGlobalPermissionsRequestHandler final
    : public PermissionLayerRequestHandler<client_server_protocol::SetPersonalGlobalPermissionsRequest,
                                           client_server_protocol::SetPersonalGlobalPermissionsResponse>
{
public:
    using PermissionLayerRequestHandler::PermissionLayerRequestHandler;

protected:
    // An equal set counts as success and returns the same default error as a write.
    client_server_protocol::ResponseError replaceLayer(Engine *engine) const override;
};

} // namespace network_message_processor_impl
