#include "RenamePublicRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RenamePublicRoomRequestHandler::handle()
{
    RoomEngine *rooms = server()->engine()->roomEngine();
    const Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new RenamePublicRoomResponse(m_request.requestId(),
                                            ResponseError(EngineError::roomNotFoundByRoomId(m_request.roomId())));
    // The name it has writes nothing: each write has every member sync again.
    if (m_request.roomName() == room.roomName())
        return new RenamePublicRoomResponse(m_request.requestId(), ResponseError());
    // Unlike a new room's name, a new name is stored untrimmed, blank or not.
    rooms->updateRoom(Room(room.roomId(), room.roomType(), m_request.roomName(), room.properties(),
                           room.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return new RenamePublicRoomResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
