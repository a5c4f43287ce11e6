/*
 * Hands the requested status to the server's presence status manager under the session's user id;
 * without a session nothing is set, and the answer is the same.
 */
#include "SetPresenceStatusRequestHandler.h"

#include "CorvanServer.h"
#include "PresenceStatusManager.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetPresenceStatusRequestHandler::handle()
{
    if (const UserSession *session = userSession())
        server()->presenceStatusManager()->setPresenceStatus(session->userId(), m_request.presenceStatus());
    return new SetPresenceStatusResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
