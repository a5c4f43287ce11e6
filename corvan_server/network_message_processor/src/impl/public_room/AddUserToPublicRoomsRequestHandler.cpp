#include "AddUserToPublicRoomsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/AddUserToPublicRoomsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// A room is answered only when this request made the membership: the
// engine refuses, and logs, one that exists already.
Response *AddUserToPublicRoomsRequestHandler::handle()
{
    UserToRoomRelationEngine *relations = server()->engine()->userToRoomRelationEngine();
    const qint64 addedUserId = m_request.userId();
    QList<qint64> joinedRoomIds;
    for (qint64 roomId : m_request.roomIds().list()) {
        const bool wasMember = !relations->findUserToRoomRelationByUserIdAndRoomId(addedUserId, roomId).isNull();
        relations->createUserToRoomRelation(UserToRoomRelation(addedUserId, roomId, UserToRoomRelationProperties()));
        if (!wasMember && !relations->findUserToRoomRelationByUserIdAndRoomId(addedUserId, roomId).isNull())
            joinedRoomIds.append(roomId);
    }
    return new AddUserToPublicRoomsResponse(m_request.requestId(), ResponseError(), joinedRoomIds);
}

} // namespace network_message_processor_impl
