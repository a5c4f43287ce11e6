#include "NotifyScreenSharingFinishedCommandHandler.h"

#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void NotifyScreenSharingFinishedCommandHandler::handle(const NotifyScreenSharingFinishedCommand &message,
                                                       CorvanServer *server, UserSession *session, TcpConnection *)
{
    session->remoteControlAccessKeeper()->onScreenSharingFinished(message.roomId());
    TcpConnectionList connections = TcpConnectionFinder(server).connectionsOfRoomUsers(message.roomId());
    if (!session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled())
        connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClient(ScreenSharingFinishedEvent(message.roomId(), session->userId()));
}

} // namespace network_message_processor_impl
