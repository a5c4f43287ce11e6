#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the stored directory (LDAP) server options; administrators only.
class DirectoryServerOptionsRequest final
    : public IdOnlyRequest<DirectoryServerOptionsRequest, NetworkMessageType::DirectoryServerOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
