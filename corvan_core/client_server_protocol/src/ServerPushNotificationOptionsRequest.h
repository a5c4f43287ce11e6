#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the stored push notification options; administrators only.
class ServerPushNotificationOptionsRequest final
    : public IdOnlyRequest<ServerPushNotificationOptionsRequest, NetworkMessageType::ServerPushNotificationOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
