/*
 * Hands the diagnostic settings to the requester's session. Without one they are dropped with no
 * log line, and the answer carries no error.
 */
#include "SetUserSessionDiagnosticSettingsRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserSessionDiagnosticSettingsRequestHandler::handle()
{
    if (UserSession *session = userSession())
        session->setDiagnosticSettings(m_request.userSessionDiagnosticSettings());
    return new SetUserSessionDiagnosticSettingsResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
