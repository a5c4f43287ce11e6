/*
 * Declares the request that carries TLS options along with a flag about the private key password,
 * and its response.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// Replaces the TLS certificate options; administrators only.
class SetServerSslOptionsRequest final
    : public SetServerOptionsRequest<SetServerSslOptionsRequest, ServerSslOptionsGroup>
{
public:
    using SetServerOptionsRequest::SetServerOptionsRequest;

    const ServerSslOptions &serverSslOptions() const { return options(); }
    // The base class stores this as a general flag; the name gives it its meaning for this
    // request.
    bool changePrivateKeyPassword() const { return flag(); }
};

class SetServerSslOptionsResponse final
    : public ErrorOnlyResponse<SetServerSslOptionsResponse, NetworkMessageType::SetServerSslOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
