#include "LogoutRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *LogoutRequestHandler::handle()
{
    // Its snapshot goes now, so the answer waits for that to be on disk; the
    // session itself goes in the next turn, after the answer reached the
    // connection that it takes with it.
    if (UserSession *session = userSession())
        session->end();
    return new LogoutResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
