/*
 * Looks up the private room of the requester and the named user, then takes one of two ways.
 * Without a room it has the engine create one and looks again for its id. With a room it works on
 * the requester's own membership alone, and reopens the room only if that membership is archived.
 */
#include "CreatePrivateRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/CreatePrivateRoomResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *CreatePrivateRoomRequestHandler::handle()
{
    Engine *engine = server()->engine();
    RoomEngine *rooms = engine->roomEngine();
    const qint32 requestId = m_request.requestId();
    const Room existing = rooms->findPrivateRoomByUserIds(userId(), m_request.userId());
    if (existing.isNull()) {
        // The rule lets an administrator name any user, also one who does
        // not exist, and the engine then creates nothing.
        rooms->createPrivateRoom(userId(), m_request.userId());
        // The second lookup both tells whether the creation worked and yields the new room's id.
        const Room created = rooms->findPrivateRoomByUserIds(userId(), m_request.userId());
        if (created.isNull())
            return new CreatePrivateRoomResponse(requestId,
                                                 ResponseError(QStringLiteral("Cannot create room in database.")));
        return new CreatePrivateRoomResponse(requestId, created.roomId());
    }
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation own = relations->findUserToRoomRelationByUserIdAndRoomId(userId(), existing.roomId());
    if (own.isNull())
        return new CreatePrivateRoomResponse(
            requestId, ResponseError(EngineError::userToRoomRelationNotFound(userId(), existing.roomId())));
    // A room the requester still has in use is refused, not answered with its id. The state named
    // in the error text is the archived flag tested here.
    if (!own.properties().isArchived())
        return new CreatePrivateRoomResponse(
            requestId, ResponseError(QStringLiteral("UserToRoomRelationState::Abandoned expected")));
    // Coming back to an abandoned room starts afresh.
    relations->updateUserToRoomRelation(
        UserToRoomRelation(userId(), existing.roomId(), UserToRoomRelationProperties()));
    return new CreatePrivateRoomResponse(requestId, existing.roomId());
}

} // namespace network_message_processor_impl
