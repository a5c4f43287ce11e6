#include "RoomsByRoomIdsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/RoomsByRoomIdsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RoomsByRoomIdsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    const RoomSet rooms = engine->roomEngine()
                              ->roomsByRoomIds(m_request.roomIds().list())
                              .roomsByIds(relations->roomIdsByUserId(userId()).list());
    QList<UserToRoomRelation> members;
    for (const Room &room : rooms.rooms())
        members.append(relations->userToRoomRelationsByRoomId(room.roomId()).relations());
    return new RoomsByRoomIdsResponse(m_request.requestId(), rooms, UserToRoomRelationSet(members));
}

} // namespace network_message_processor_impl
