#pragma once

#include "SetBasicPermissionsRequestHandler.h"

#include "client_server_protocol/SetBasicPublicRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the basic permissions of public rooms.
class SetBasicPublicRoomPermissionsRequestHandler final
    : public SetBasicPermissionsRequestHandler<client_server_protocol::SetBasicPublicRoomPermissionsRequest,
                                               client_server_protocol::SetBasicPublicRoomPermissionsResponse,
                                               &ServerPropertyEngine::setBasicPublicRoomPermissions>
{
public:
    using SetBasicPermissionsRequestHandler::SetBasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
