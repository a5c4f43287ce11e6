/*
 * Binds the request and response types to the shared layer handler, whose handle() calls the
 * override below and wraps the error it returns.
 */
#pragma once

#include "PermissionLayerRequestHandler.h"

#include "client_server_protocol/SetSpecificRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the specific permissions of a room, of either type.
class SetSpecificRoomPermissionsRequestHandler final
    : public PermissionLayerRequestHandler<client_server_protocol::SetSpecificRoomPermissionsRequest,
                                           client_server_protocol::SetSpecificRoomPermissionsResponse>
{
public:
    using PermissionLayerRequestHandler::PermissionLayerRequestHandler;

protected:
    // An equal set counts as success and returns the same default error as a write.
    client_server_protocol::ResponseError replaceLayer(Engine *engine) const override;
};

} // namespace network_message_processor_impl
