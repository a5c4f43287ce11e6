/*
 * Declares the handler that clears the crash reports through the application logger and answers
 * with an error when not all of them could be deleted.
 */
#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/DeleteServerCrashReportsRequest.h"

namespace network_message_processor_impl {

// Deletes every crash report.
class DeleteServerCrashReportsRequestHandler final
    : public RequestHandlerOf<client_server_protocol::DeleteServerCrashReportsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
