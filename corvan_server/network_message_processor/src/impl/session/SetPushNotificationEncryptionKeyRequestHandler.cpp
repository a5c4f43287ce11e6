/*
 * Hands the key from the request to the requester's session.
 */
#include "SetPushNotificationEncryptionKeyRequestHandler.h"

#include "UserSession.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetPushNotificationEncryptionKeyRequestHandler::handle()
{
    // A missing session is only logged: the answer below is the same and carries no error.
    if (UserSession *session = userSession())
        session->setPushNotificationEncryptionKey(m_request.encryptionKey());
    else
        qCritical() << "UserSession not found";
    return new SetPushNotificationEncryptionKeyResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
