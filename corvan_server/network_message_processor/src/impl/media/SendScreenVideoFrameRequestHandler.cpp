#include "SendScreenVideoFrameRequestHandler.h"

#include "relay/RelayThrottle.h"

#include "CorvanServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "client_server_protocol/ScreenVideoFrameEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SendScreenVideoFrameRequestHandler::handle()
{
    if (UserSession *session = userSession()) {
        // The end of his last sharing in the room, if held back, goes first:
        // told after this frame, it would end the sharing this one begins.
        RelayThrottle::instance(server())->sendHeld(NetworkMessageType::NotifyScreenSharingFinishedCommand,
                                                    session->userId(), m_request.roomId());
        // Should the session stop without saying so, the room is told.
        session->noteScreenShared(m_request.roomId());
        TcpConnectionList connections = TcpConnectionFinder(server()).connectionsOfRoomUsers(m_request.roomId());
        if (!session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled())
            connections.removeAllByUserSessionId(session->userSessionId());
        // The event holds the request's own bytes.
        connections.sendToClient(
            ScreenVideoFrameEvent(m_request.roomId(), session->userId(), m_request.screenVideoFrameData()));
    }
    return new SendScreenVideoFrameResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
