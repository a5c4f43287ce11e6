#include "UserToRoomRelationUpdate.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError UserToRoomRelationUpdate::apply(Engine *engine, qint64 userId, qint64 roomId, const Change &change)
{
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation stored = relations->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (stored.isNull())
        return ResponseError(EngineError::userToRoomRelationNotFound(userId, roomId));
    relations->updateUserToRoomRelation(UserToRoomRelation(userId, roomId, change(stored.properties())));
    return ResponseError();
}

} // namespace network_message_processor_impl
