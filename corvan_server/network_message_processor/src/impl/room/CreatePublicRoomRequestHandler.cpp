/*
 * Creates a public room together with its first membership, then reads it back to learn whether it
 * was stored.
 */
#include "CreatePublicRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RoomEngine.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *CreatePublicRoomRequestHandler::handle()
{
    // A name of blanks alone becomes empty here and is refused; "  Team " is stored as "Team".
    const QString roomName = m_request.roomName().trimmed();
    if (roomName.isEmpty())
        return new CreatePublicRoomResponse(m_request.requestId(), ResponseError(QStringLiteral("Room name is empty.")));
    RoomEngine *rooms = server()->engine()->roomEngine();
    // The id is needed before the room exists, because the membership passed along with it must
    // carry the same one.
    const qint64 roomId = rooms->nextRoomId();
    // One clock reading for both times, so they are equal in a new room.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const UserToRoomRelationProperties moderator(true, false, false, false, RoomPermissions());
    rooms->createRoom(Room(roomId, RoomType::Public, roomName, RoomProperties(), now, now),
                      UserToRoomRelationSet({UserToRoomRelation(userId(), roomId, moderator)}));
    if (rooms->findRoomByRoomId(roomId).isNull())
        return new CreatePublicRoomResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Cannot create room in database.")));
    return new CreatePublicRoomResponse(m_request.requestId(), roomId);
}

} // namespace network_message_processor_impl
