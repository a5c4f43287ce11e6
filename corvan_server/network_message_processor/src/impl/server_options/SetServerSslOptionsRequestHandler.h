#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetServerSslOptionsRequest.h"

namespace network_message_processor_impl {

// Stores the administrators' own TLS certificate, or turns it off, after
// checking that certificate and key form a usable certificate: a broken
// one would leave the listener without one. Clients never see the stored
// key or its password, so an empty key keeps the stored key, and the
// password changes only when the request says so.
class SetServerSslOptionsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetServerSslOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
