/*
 * Reads a membership, lets the caller's function derive new properties from the stored ones, and
 * writes them back if they differ.
 */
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
    const UserToRoomRelationProperties changed = change(stored.properties());
    // The serialized forms are compared, so a property that toByteArray left out would count as
    // unchanged. Muting a room already muted gives equal bytes and still succeeds.
    if (changed.toByteArray() != stored.properties().toByteArray())
        relations->updateUserToRoomRelation(UserToRoomRelation(userId, roomId, changed));
    return ResponseError();
}

} // namespace network_message_processor_impl
