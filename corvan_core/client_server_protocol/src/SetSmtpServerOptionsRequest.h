/*
 * Declares the request that carries the SMTP options and its response, both thin layers over
 * shared templates.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// Replaces the SMTP server options; administrators only.
class SetSmtpServerOptionsRequest final
    : public SetServerOptionsRequest<SetSmtpServerOptionsRequest, SmtpServerOptionsGroup>
{
public:
    using SetServerOptionsRequest::SetServerOptionsRequest;

    // The options are held by the base class, so this class has no field of its own.
    const SmtpServerOptions &smtpServerOptions() const { return options(); }
};

class SetSmtpServerOptionsResponse final
    : public ErrorOnlyResponse<SetSmtpServerOptionsResponse, NetworkMessageType::SetSmtpServerOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
