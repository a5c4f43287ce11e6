#include "TestPushNotificationRequestHandler.h"

#include "CorvanServer.h"
#include "PushNotificationSender.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *TestPushNotificationRequestHandler::handle()
{
    UserSessionPool *pool = server()->userSessionPool();
    const QList<UserSession *> sessions = m_request.target() == TestPushNotificationRequest::SenderOnly
                                              ? pool->userSessionsByUserId(userId())
                                              : pool->allUserSessions();
    for (const UserSession *session : sessions)
        server()->pushNotificationSender()->sendTest(session->pushNotificationTarget());
    return new TestPushNotificationResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
