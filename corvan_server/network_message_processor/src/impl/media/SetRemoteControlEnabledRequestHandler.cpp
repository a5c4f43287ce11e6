/*
 * Passes the request's list of enabled users for one room to the requester's session and
 * acknowledges it.
 */
#include "SetRemoteControlEnabledRequestHandler.h"

#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetRemoteControlEnabledRequestHandler::handle()
{
    // Without a session nothing is set, yet the reply is the same.
    if (UserSession *session = userSession())
        session->remoteControlAccessKeeper()->setRemoteControlEnabled(m_request.roomId(), m_request.enabledUserIds());
    return new SetRemoteControlEnabledResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
