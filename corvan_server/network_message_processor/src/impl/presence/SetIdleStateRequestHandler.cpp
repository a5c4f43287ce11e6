/*
 * Passes the request's idle flag to the requester's session, if there is one, and answers without
 * an error either way.
 */
#include "SetIdleStateRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetIdleStateRequestHandler::handle()
{
    if (UserSession *session = userSession())
        session->setIdleState(m_request.isIdleState());
    return new SetIdleStateResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
