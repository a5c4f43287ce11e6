#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"

namespace network_message_processor_impl {

// The merged intercom summaries of the users who share a room with the
// requester, a user without sessions with empty sets.
class UserIntercomSummariesRequestHandler : public RequestHandlerOf<client_server_protocol::UserIntercomSummariesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
