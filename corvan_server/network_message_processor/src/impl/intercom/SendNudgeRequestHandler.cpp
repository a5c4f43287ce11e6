/*
 * Turns one request into events and pushes. The listed user ids are cut down to members of the
 * room, then to those the limiter lets through, and that last set decides both who gets an event
 * and whose devices get a push.
 */
#include "SendNudgeRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "NudgeLimiter.h"
#include "PushNotificationSender.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/NudgeEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SendNudgeRequestHandler::handle()
{
    const qint64 roomId = m_request.roomId();
    const FlatSet<qint64> members = server()->engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    QList<qint64> listedMembers;
    for (qint64 listedUserId : m_request.userIds().list()) {
        if (members.contains(listedUserId))
            listedMembers.append(listedUserId);
    }
    // Taken after the member filter, because take() counts what it returns as nudged: a listed
    // user outside the room must not use up the interval.
    const FlatSet<qint64> nudged = NudgeLimiter::instance(server())->take(userId(), FlatSet<qint64>(listedMembers));
    const TcpConnectionFinder finder(server());
    for (qint64 nudgedUserId : nudged.list())
        finder.connectionsOfUser(nudgedUserId).sendToClient(NudgeEvent(roomId, userId()));
    sendNudgePushNotifications(server(), roomId, userId(), nudged);
    // The same answer goes out whoever was dropped, so it does not tell the sender which targets
    // got nothing.
    return new SendNudgeResponse(m_request.requestId(), ResponseError());
}

void SendNudgeRequestHandler::sendNudgePushNotifications(CorvanServer *server, qint64 roomId, qint64 senderUserId,
                                                         const FlatSet<qint64> &userIds)
{
    PushNotificationSender *pushes = server->pushNotificationSender();
    if (!pushes)
        return;
    // Goes by session, not by user: someone with two sessions that hold tokens gets two pushes.
    for (const UserSession *session : server->userSessionPool()->userSessionsByRoomIds({roomId})) {
        // An ending session's device is being logged out, or has logged in
        // again with a session of its own that gets the push.
        if (!session->clientDeviceToken().isEmpty() && !session->isEnding() && userIds.contains(session->userId()))
            pushes->sendNudge(senderUserId, roomId, session->pushNotificationTarget());
    }
}

} // namespace network_message_processor_impl
