/*
 * Hands the push options from the request to the requester's session.
 */
#include "SetUserPushNotificationOptionsRequestHandler.h"

#include "UserSession.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserPushNotificationOptionsRequestHandler::handle()
{
    // Without a session the options are dropped and a line is logged, while the client still gets
    // an answer without an error.
    if (UserSession *session = userSession())
        session->setUserPushNotificationOptions(m_request.userPushNotificationOptions());
    else
        qCritical() << "UserSession not found";
    return new SetUserPushNotificationOptionsResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
