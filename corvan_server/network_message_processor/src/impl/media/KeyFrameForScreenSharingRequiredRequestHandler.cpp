/*
 * Passes the request for a key frame on to the screen's publisher and acknowledges it to the
 * requester.
 */
#include "KeyFrameForScreenSharingRequiredRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnectionFinder.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/KeyFrameForScreenSharingRequiredEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    const qint64 publisherUserId = m_request.screenPublisherUserId();
    // The publisher id comes from the request, so it is looked up among the room's members before
    // anything is sent.
    if (server()->engine()->userToRoomRelationEngine()->userIdsByRoomId(m_request.roomId()).contains(publisherUserId))
        TcpConnectionFinder(server()).connectionsOfUser(publisherUserId)
            .sendToClient(KeyFrameForScreenSharingRequiredEvent(m_request.roomId()));
    // The error is a default one even when no event went out.
    return new KeyFrameForScreenSharingRequiredResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
