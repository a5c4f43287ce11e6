#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetPushNotificationEncryptionKeyRequest.h"

namespace network_message_processor_impl {

// Stores the key that the session's push payloads are encrypted with.
class SetPushNotificationEncryptionKeyRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetPushNotificationEncryptionKeyRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
