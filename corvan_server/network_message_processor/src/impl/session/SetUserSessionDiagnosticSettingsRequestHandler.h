#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"

namespace network_message_processor_impl {

// Stores which of its own media the session wants echoed back.
class SetUserSessionDiagnosticSettingsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetUserSessionDiagnosticSettingsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
