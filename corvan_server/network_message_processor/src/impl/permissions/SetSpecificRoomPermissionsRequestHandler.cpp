/*
 * Replaces one field of a stored room, its specific permissions. The room is read, compared with
 * the request by serialized bytes, rebuilt and written back whole through the room engine.
 */
#include "SetSpecificRoomPermissionsRequestHandler.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"

#include <QDateTime>

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError SetSpecificRoomPermissionsRequestHandler::replaceLayer(Engine *engine) const
{
    RoomEngine *rooms = engine->roomEngine();
    const Room room = rooms->findRoomByRoomId(m_request.roomId());
    // An unknown room ends here, before any write.
    if (room.isNull())
        return ResponseError(EngineError::roomNotFoundByRoomId(m_request.roomId()));
    const RoomProperties &p = room.properties();
    // The set it has writes nothing: each write has every member sync again.
    if (m_request.specificRoomPermissions().toByteArray() == p.specificRoomPermissions().toByteArray())
        return ResponseError();
    // Id, type, name, the three self-service and auto-add flags and the creation time are carried
    // over; only the permissions and the last time change.
    rooms->updateRoom(Room(room.roomId(), room.roomType(), room.roomName(),
                           RoomProperties(m_request.specificRoomPermissions(), p.autoAddNewUsersToThisRoom(),
                                          p.canUserSelfAddToThisRoom(), p.canUserSelfRemoveFromThisRoom()),
                           room.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return ResponseError();
}

} // namespace network_message_processor_impl
