#pragma once

#include "client_server_protocol/BasicPermissionsFamily.h"

namespace client_server_protocol {

// The set as read, Inherited values read as Granted.
class BasicGlobalPermissionsResponse final : public BasicPermissionsResponse<BasicGlobalPermissionsResponse, BasicGlobalPermissionsSet>
{
public:
    using BasicPermissionsResponse::BasicPermissionsResponse;

    const GlobalPermissions &basicGlobalPermissions() const { return permissions(); }
};

} // namespace client_server_protocol
