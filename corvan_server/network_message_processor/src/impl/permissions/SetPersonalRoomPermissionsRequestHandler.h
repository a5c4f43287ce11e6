/*
 * Binds the request and response types to the shared layer handler, whose handle() calls the
 * override below and wraps the error it returns.
 */
#pragma once

#include "PermissionLayerRequestHandler.h"

#include "client_server_protocol/SetPersonalRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the personal permissions of a member in a room.
class SetPersonalRoomPermissionsRequestHandler final
    : public PermissionLayerRequestHandler<client_server_protocol::SetPersonalRoomPermissionsRequest,
                                           client_server_protocol::SetPersonalRoomPermissionsResponse>
{
public:
    using PermissionLayerRequestHandler::PermissionLayerRequestHandler;

protected:
    // Returns the result of the shared relation update as it is, without adding checks.
    client_server_protocol::ResponseError replaceLayer(Engine *engine) const override;
};

} // namespace network_message_processor_impl
