/*
 * Hands the device token to the requester's session; with no session it is dropped unlogged, and
 * the answer stays the same.
 */
#include "SetVoIPDeviceTokenRequestHandler.h"

#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetVoIPDeviceTokenRequestHandler::handle()
{
    if (UserSession *session = userSession())
        session->setVoIpDeviceToken(m_request.voIPDeviceToken());
    return new SetVoIPDeviceTokenResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
