#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ServerCrashReportsRequest.h"

namespace network_message_processor_impl {

// The newest crash reports, newest first, each with its file's path; a
// file that cannot be read is passed over.
class ServerCrashReportsRequestHandler final : public RequestHandlerOf<client_server_protocol::ServerCrashReportsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
