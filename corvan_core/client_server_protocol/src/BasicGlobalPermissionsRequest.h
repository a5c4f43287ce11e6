#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the basic global permissions as read.
class BasicGlobalPermissionsRequest final
    : public IdOnlyRequest<BasicGlobalPermissionsRequest, NetworkMessageType::BasicGlobalPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
