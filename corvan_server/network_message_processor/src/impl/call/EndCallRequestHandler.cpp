/*
 * Passes the session and call id to the CallManager, which decides whether the session may end the
 * call. Without a session, nothing is ended and the answer still carries no error.
 */
#include "EndCallRequestHandler.h"

#include "CallManager.h"
#include "CorvanServer.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *EndCallRequestHandler::handle()
{
    UserSession *session = userSession();
    if (session && !server()->callManager()->endCall(session, m_request.callId()))
        return new EndCallResponse(m_request.requestId(),
                                   ResponseError(QStringLiteral("Only a party of the call ends it")));
    return new EndCallResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
