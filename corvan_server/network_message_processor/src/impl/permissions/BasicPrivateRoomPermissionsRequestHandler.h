#pragma once

#include "BasicPermissionsRequestHandler.h"

#include "client_server_protocol/BasicPrivateRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsResponse.h"

namespace network_message_processor_impl {

// Answers the basic permissions of private rooms.
class BasicPrivateRoomPermissionsRequestHandler final
    : public BasicPermissionsRequestHandler<client_server_protocol::BasicPrivateRoomPermissionsRequest,
                                            client_server_protocol::BasicPrivateRoomPermissionsResponse,
                                            &ServerPropertyEngine::basicPrivateRoomPermissions>
{
public:
    using BasicPermissionsRequestHandler::BasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
