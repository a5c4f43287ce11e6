/*
 * Carries new directory server options together with one extra flag, both held by the shared
 * request template.
 */
#pragma once

#include "client_server_protocol/ServerOptionsFamily.h"

namespace client_server_protocol {

// Replaces the directory (LDAP) server options; administrators only.
class SetDirectoryServerOptionsRequest final
    : public SetServerOptionsRequest<SetDirectoryServerOptionsRequest, DirectoryServerOptionsGroup>
{
public:
    using SetServerOptionsRequest::SetServerOptionsRequest;

    const DirectoryServerOptions &directoryServerOptions() const { return options(); }
    // Gives the template's unnamed flag its meaning for this group of options.
    bool changeAdminPassword() const { return flag(); }
};

// The outcome of the change; it adds no fields to the shared error-only response.
class SetDirectoryServerOptionsResponse final
    : public ErrorOnlyResponse<SetDirectoryServerOptionsResponse, NetworkMessageType::SetDirectoryServerOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
