/*
 * Deletes a room through the engine after checking that it exists, so that an unknown id is
 * answered with the not-found error and a second deletion of the same room fails.
 */
#include "DeleteRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserEngine.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *DeleteRoomRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const qint64 roomId = m_request.roomId();
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new DeleteRoomResponse(m_request.requestId(), ResponseError(EngineError::roomNotFoundByRoomId(roomId)));
    engine->roomEngine()->deleteRoomByRoomId(roomId);
    // Logged only after the deletion has returned; the user named is the requester, looked up by
    // his id.
    qDebug() << QStringLiteral("Room Deleted, room ID: '%1', user '%2'")
                    .arg(roomId)
                    .arg(engine->userEngine()->findUserByUserId(userId()).userName());
    return new DeleteRoomResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
