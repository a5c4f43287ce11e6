#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/CheckEmailAddressVerificationCodeRequest.h"

namespace network_message_processor_impl {

// Tells whether a code is pending for the user name and address, as typed;
// the code stays pending.
class CheckEmailAddressVerificationCodeRequestHandler
    : public RequestHandlerOf<client_server_protocol::CheckEmailAddressVerificationCodeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
