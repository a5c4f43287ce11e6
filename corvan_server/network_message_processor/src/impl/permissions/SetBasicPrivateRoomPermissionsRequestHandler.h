#pragma once

#include "SetBasicPermissionsRequestHandler.h"

#include "client_server_protocol/SetBasicPrivateRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces the basic permissions of private rooms.
class SetBasicPrivateRoomPermissionsRequestHandler final
    : public SetBasicPermissionsRequestHandler<client_server_protocol::SetBasicPrivateRoomPermissionsRequest,
                                               client_server_protocol::SetBasicPrivateRoomPermissionsResponse,
                                               &ServerPropertyEngine::setBasicPrivateRoomPermissions>
{
public:
    using SetBasicPermissionsRequestHandler::SetBasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
