#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks whether self-registration is enabled and whether it requires a
// verified e-mail address.
class UserSelfRegistrationRequirementsRequest final
    : public IdOnlyRequest<UserSelfRegistrationRequirementsRequest,
                           NetworkMessageType::UserSelfRegistrationRequirementsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
