/*
 * Changes one self-service flag by writing the whole room back. The stored flags are unpacked into
 * an array, the one the enum picks is replaced, and the other values go back as they were, with a
 * new last timestamp.
 */
#include "RoomSelfServiceFlagRequestHandler.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"

#include <QDateTime>
#include <QDebug>

#include <array>

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError setRoomSelfServiceFlag(Engine *engine, qint64 roomId, RoomSelfServiceFlag flag, bool value)
{
    RoomEngine *rooms = engine->roomEngine();
    const Room room = rooms->findRoomByRoomId(roomId);
    if (room.isNull()) {
        const QString text = EngineError::roomNotFoundByRoomId(roomId);
        qCritical().noquote() << text;
        return ResponseError(text);
    }
    const RoomProperties &stored = room.properties();
    // In the order of RoomSelfServiceFlag.
    std::array<bool, 3> flags = {stored.autoAddNewUsersToThisRoom(), stored.canUserSelfAddToThisRoom(),
                                 stored.canUserSelfRemoveFromThisRoom()};
    // A reference, so the assignment below changes the array itself: CanUsersSelfAdd is 1 and
    // picks flags[1]. The enum, the array and the RoomProperties arguments must keep the same
    // order.
    bool &changed = flags[std::size_t(flag)];
    if (changed == value)
        return ResponseError();
    changed = value;
    rooms->updateRoom(Room(room.roomId(), room.roomType(), room.roomName(),
                           RoomProperties(stored.specificRoomPermissions(), flags[0], flags[1], flags[2]),
                           room.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return ResponseError();
}

} // namespace network_message_processor_impl
