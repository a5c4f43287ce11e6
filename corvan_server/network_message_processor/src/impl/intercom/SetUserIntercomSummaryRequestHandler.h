#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetUserIntercomSummaryRequest.h"

namespace network_message_processor_impl {

// Stores the rooms the session listens to, talks to, watches and streams
// its camera to, each kept only where the user holds its intercom right.
class SetUserIntercomSummaryRequestHandler : public RequestHandlerOf<client_server_protocol::SetUserIntercomSummaryRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
