#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsRequest.h"

namespace network_message_processor_impl {

// Tells a client whether people may register themselves, and whether they
// need a mailed code for it.
class UserSelfRegistrationRequirementsRequestHandler
    : public RequestHandlerOf<client_server_protocol::UserSelfRegistrationRequirementsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
