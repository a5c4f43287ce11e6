#pragma once

#include "BasicPermissionsRequestHandler.h"

#include "client_server_protocol/BasicPublicRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPublicRoomPermissionsResponse.h"

namespace network_message_processor_impl {

// Answers the basic permissions of public rooms.
class BasicPublicRoomPermissionsRequestHandler final
    : public BasicPermissionsRequestHandler<client_server_protocol::BasicPublicRoomPermissionsRequest,
                                            client_server_protocol::BasicPublicRoomPermissionsResponse,
                                            &ServerPropertyEngine::basicPublicRoomPermissions>
{
public:
    using BasicPermissionsRequestHandler::BasicPermissionsRequestHandler;
};

} // namespace network_message_processor_impl
