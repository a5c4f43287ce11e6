/*
 * Answers rooms and their memberships from the engine, cut to what one response frame holds.
 */
#include "RoomsByRoomIdsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RoomsByRoomIdsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    // Asked for rooms 1, 2 and 3, a member of 2 and 5 gets room 2 alone; the dropped ids cause no
    // error.
    const RoomSet rooms = engine->roomEngine()
                              ->roomsByRoomIds(m_request.roomIds().list())
                              .roomsByIds(relations->roomIdsByUserId(userId()).list());
    // The rooms that fit into one frame with their members.
    ResponseFrameBudget budget;
    QList<Room> taken;
    QList<UserToRoomRelation> members;
    for (const Room &room : rooms.rooms()) {
        const QList<UserToRoomRelation> roomMembers = relations->userToRoomRelationsByRoomId(room.roomId()).relations();
        // A room counts together with its members, so none is sent with a partial member list. The
        // first that does not fit ends the answer, even if a later one would fit.
        if (!budget.take(room, roomMembers))
            break;
        taken.append(room);
        members.append(roomMembers);
    }
    return new RoomsByRoomIdsResponse(m_request.requestId(), RoomSet(taken), UserToRoomRelationSet(members));
}

} // namespace network_message_processor_impl
