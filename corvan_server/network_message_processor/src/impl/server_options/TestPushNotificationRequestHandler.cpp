/*
 * Picks the sessions by the request's target, sends a test push to each one whose device can be
 * reached now, and answers with success if at least one was sent, otherwise with the reason.
 */
#include "TestPushNotificationRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "PushNotificationSender.h"
#include "ServerPropertyEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *TestPushNotificationRequestHandler::handle()
{
    UserSessionPool *pool = server()->userSessionPool();
    // Any target other than SenderOnly selects the sessions of all users.
    const QList<UserSession *> sessions = m_request.target() == TestPushNotificationRequest::SenderOnly
                                              ? pool->userSessionsByUserId(userId())
                                              : pool->allUserSessions();
    PushNotificationSender *pushes = server()->pushNotificationSender();
    bool isAnyReached = false;
    for (const UserSession *session : sessions) {
        const PushNotificationTarget target = session->pushNotificationTarget();
        // The sender may be null, so it is tested before canReach is called on it; without a
        // sender no session counts as reached.
        if (pushes && !session->isEnding() && !target.clientDeviceToken().isEmpty() && pushes->canReach(target)) {
            pushes->sendTest(target);
            isAnyReached = true;
        }
    }
    // Told as sent, a test that went nowhere would send its administrator
    // looking for a fault in the devices.
    if (!isAnyReached) {
        // Read only to choose between the two error texts.
        const bool isOn =
            server()->engine()->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabled();
        return new TestPushNotificationResponse(
            m_request.requestId(),
            ResponseError(isOn ? QStringLiteral("No session has a device that a push can reach now")
                               : QStringLiteral("Push notifications are switched off")));
    }
    // One session reached out of three is enough to get here; the answer does not say how many
    // were passed over.
    return new TestPushNotificationResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
