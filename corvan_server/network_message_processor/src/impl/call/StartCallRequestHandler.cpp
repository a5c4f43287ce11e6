/*
 * Asks the CallManager to start the call and turns its result into the response. Ringing alone is
 * a success; the other results go through the text function above handle(). A missing session is
 * an error here, before the call manager is asked.
 */
#include "StartCallRequestHandler.h"

#include "CallManager.h"
#include "CorvanServer.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// Gives the error text for a result that isn't Ringing; without a default branch, compilers can
// warn when a new StartResult has no case.
QString startCallRequestHandlerErrorText(CallManager::StartResult result)
{
    switch (result) {
    case CallManager::StartResult::Ringing:
        break;
    case CallManager::StartResult::CallIdInUse:
        return QStringLiteral("The call id is in use");
    case CallManager::StartResult::TooManyCalls:
        return QStringLiteral("The session takes part in %1 calls already").arg(CallManager::MaxCallsPerUserSession);
    case CallManager::StartResult::CalleeNotInRoom:
        return QStringLiteral("The callee is no member of the room");
    case CallManager::StartResult::CalleeNotReached:
        return QStringLiteral("No network connection to the callee");
    }
    // Reached by Ringing, which handle() does not pass in.
    return QString();
}

} // namespace

Response *StartCallRequestHandler::handle()
{
    UserSession *session = userSession();
    if (!session)
        return new StartCallResponse(m_request.requestId(), ResponseError(QStringLiteral("Session not found")));
    const CallManager::StartResult result =
        server()->callManager()->startCall(session, m_request.callId(), m_request.roomId(), m_request.calleeUserId());
    if (result != CallManager::StartResult::Ringing)
        return new StartCallResponse(m_request.requestId(), ResponseError(startCallRequestHandlerErrorText(result)));
    return new StartCallResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
