/*
 * Ends the membership of the user named in the request, who need not be the requester.
 */
#include "RemoveUserFromPublicRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RemoveUserFromPublicRoomRequestHandler::handle()
{
    UserToRoomRelationEngine *relations = server()->engine()->userToRoomRelationEngine();
    // Checked first so that a missing membership is reported rather than passed over; a user who
    // never was a member gets the same text as one removed before.
    if (relations->findUserToRoomRelationByUserIdAndRoomId(m_request.userId(), m_request.roomId()).isNull())
        return new RemoveUserFromPublicRoomResponse(m_request.requestId(),
                                                    ResponseError(QStringLiteral("User already removed from room")));
    relations->deleteUserToRoomRelationByUserIdAndRoomId(m_request.userId(), m_request.roomId());
    return new RemoveUserFromPublicRoomResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
