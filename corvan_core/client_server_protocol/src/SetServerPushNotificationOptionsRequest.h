/*
 * Declares the request that carries a full set of push notification options, and its error-only
 * response. Coding is left to the SetServerOptionsRequest template.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// Replaces the push notification options; administrators only.
class SetServerPushNotificationOptionsRequest final
    : public SetServerOptionsRequest<SetServerPushNotificationOptionsRequest, ServerPushNotificationOptionsGroup>
{
public:
    using SetServerOptionsRequest::SetServerOptionsRequest;

    // A named view of the options held by the base class.
    const ServerPushNotificationOptions &serverPushNotificationOptions() const { return options(); }
};

// ErrorOnlyResponse comes in through ServerOptionsFamily.h, the sole include.
class SetServerPushNotificationOptionsResponse final
    : public ErrorOnlyResponse<SetServerPushNotificationOptionsResponse, NetworkMessageType::SetServerPushNotificationOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
