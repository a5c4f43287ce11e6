#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the basic private room permissions as read.
class BasicPrivateRoomPermissionsRequest final
    : public IdOnlyRequest<BasicPrivateRoomPermissionsRequest, NetworkMessageType::BasicPrivateRoomPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
