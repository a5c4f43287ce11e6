#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the stored self-registration options; administrators only.
class UserSelfRegistrationOptionsRequest final
    : public IdOnlyRequest<UserSelfRegistrationOptionsRequest, NetworkMessageType::UserSelfRegistrationOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
