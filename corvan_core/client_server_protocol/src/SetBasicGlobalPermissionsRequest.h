#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// Replaces the set; administrators only.
class SetBasicGlobalPermissionsRequest final : public SetBasicPermissionsRequest<SetBasicGlobalPermissionsRequest, BasicGlobalPermissionsSet>
{
public:
    using SetBasicPermissionsRequest::SetBasicPermissionsRequest;

    const GlobalPermissions &basicGlobalPermissions() const { return permissions(); }
};

// Also the error reply to a refused SetBasicGlobalPermissionsRequest.
class SetBasicGlobalPermissionsResponse final
    : public ErrorOnlyResponse<SetBasicGlobalPermissionsResponse, NetworkMessageType::SetBasicGlobalPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
