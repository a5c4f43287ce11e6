#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"

namespace network_message_processor_impl {

// Makes a new web-API access token for a user, replacing his earlier one;
// only its digest is stored.
class RenewWebApiAccessTokenRequestHandler
    : public RequestHandlerOf<client_server_protocol::RenewWebApiAccessTokenRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
