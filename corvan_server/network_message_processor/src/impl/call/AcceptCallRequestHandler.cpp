/*
 * Lets the CallManager take the call for the session and, only if that fails, looks the call up to
 * choose the error text. Without a session, the call manager is not asked and the answer carries
 * no error.
 */
#include "AcceptCallRequestHandler.h"

#include "Call.h"
#include "CallManager.h"
#include "CorvanServer.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *AcceptCallRequestHandler::handle()
{
    UserSession *session = userSession();
    if (!session)
        return new AcceptCallResponse(m_request.requestId(), ResponseError());
    CallManager *calls = server()->callManager();
    if (calls->acceptCall(session, m_request.callId()))
        return new AcceptCallResponse(m_request.requestId(), ResponseError());
    const Call *call = calls->findCall(m_request.callId());
    // Tested before the state: another user's session gets this answer even for a call already
    // accepted.
    if (call && call->callee().userId() != session->userId())
        return new AcceptCallResponse(m_request.requestId(),
                                      ResponseError(QStringLiteral("Only the callee accepts the call")));
    if (call && call->state() == CallState::Accepted)
        return new AcceptCallResponse(m_request.requestId(),
                                      ResponseError(QStringLiteral("The call was answered elsewhere")));
    // Also the answer when findCall() returns null.
    return new AcceptCallResponse(m_request.requestId(),
                                  ResponseError(QStringLiteral("Network connection to the caller was lost")));
}

} // namespace network_message_processor_impl
