#include "LogoutRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *LogoutRequestHandler::handle()
{
    // Deferred, so the answer reaches the connection before the session
    // takes its connections with it.
    if (UserSession *session = userSession())
        session->deleteLater();
    return new LogoutResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
