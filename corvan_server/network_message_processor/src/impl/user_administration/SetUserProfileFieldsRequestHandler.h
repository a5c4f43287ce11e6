#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetUserProfileFieldsRequest.h"

namespace network_message_processor_impl {

// Replaces a user's profile: names, dates, job, phone numbers, links and
// addresses as sent, and one e-mail address, the first sent. The personal
// permissions and the two account flags are not the profile's to change.
class SetUserProfileFieldsRequestHandler final
    : public RequestHandlerOf<client_server_protocol::SetUserProfileFieldsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
