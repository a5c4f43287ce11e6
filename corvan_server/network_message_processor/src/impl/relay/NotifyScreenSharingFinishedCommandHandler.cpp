/*
 * Updates the sender's session first, on every command, and then announces the end of the sharing
 * through RelayThrottle, which may delay or refuse the announcement.
 */
#include "NotifyScreenSharingFinishedCommandHandler.h"

#include "CorvanServer.h"
#include "RelayThrottle.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "client_server_protocol/ScreenSharingFinishedEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void NotifyScreenSharingFinishedCommandHandler::handle(const NotifyScreenSharingFinishedCommand &message,
                                                       CorvanServer *server, UserSession *session, TcpConnection *)
{
    // Done ahead of the throttle, so the grants do not outlive the sharing while the event is held
    // back.
    session->remoteControlAccessKeeper()->onScreenSharingFinished(message.roomId());
    session->noteScreenSharingFinished(message.roomId());
    // The user comes from the session, so a client cannot end another user's sharing.
    const ScreenSharingFinishedEvent event(message.roomId(), session->userId());
    // The sending session's own connections hear of it only with its echo on.
    const QByteArray skippedUserSessionId =
        session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled() ? QByteArray() : session->userSessionId();
    // Captures values instead of the session, which may be gone when a held event goes. The echo
    // setting is thus the one at the time of the command.
    const auto send = [server, event, skippedUserSessionId] {
        TcpConnectionList connections = TcpConnectionFinder(server).connectionsOfRoomUsers(event.roomId());
        // Empty means that the echo is on and nobody is left out.
        if (!skippedUserSessionId.isEmpty())
            connections.removeAllByUserSessionId(skippedUserSessionId);
        connections.sendToClient(event);
    };
    RelayThrottle::instance(server)->relay(message.type(), session->userId(), message.roomId(), send);
}

} // namespace network_message_processor_impl
