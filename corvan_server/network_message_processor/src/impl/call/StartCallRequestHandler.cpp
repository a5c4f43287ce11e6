#include "StartCallRequestHandler.h"

#include "CallManager.h"
#include "CorvanServer.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *StartCallRequestHandler::handle()
{
    UserSession *session = userSession();
    if (!session)
        return new StartCallResponse(m_request.requestId(), ResponseError(QStringLiteral("Session not found")));
    if (!server()->callManager()->startCall(session, m_request.callId(), m_request.roomId(), m_request.calleeUserId()))
        return new StartCallResponse(m_request.requestId(),
                                     ResponseError(QStringLiteral("No network connection to the callee")));
    return new StartCallResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
