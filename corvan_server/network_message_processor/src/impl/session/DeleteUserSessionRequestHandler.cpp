/*
 * Looks a session up by its hash, checks that the requester may end it, and ends it.
 */
#include "DeleteUserSessionRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "Permission.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *DeleteUserSessionRequestHandler::handle()
{
    UserSession *target = server()->userSessionPool()->userSessionByUserSessionIdHash(m_request.userSessionIdHash());
    // A hash that matches no session is answered without an error, since there is nothing left to
    // end.
    if (!target)
        return new DeleteUserSessionResponse(m_request.requestId(), ResponseError());
    // Ownership is tested first, so the user lookup runs only for someone else's session.
    if (target->userId() != userId() && !server()->engine()->userEngine()->findUserByUserId(userId()).isAdmin())
        return new DeleteUserSessionResponse(m_request.requestId(), ResponseError(Permission::denied().toString()));
    target->end();
    return new DeleteUserSessionResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
