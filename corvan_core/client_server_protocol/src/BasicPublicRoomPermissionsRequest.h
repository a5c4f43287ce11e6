#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the basic public room permissions as read.
class BasicPublicRoomPermissionsRequest final
    : public IdOnlyRequest<BasicPublicRoomPermissionsRequest, NetworkMessageType::BasicPublicRoomPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
