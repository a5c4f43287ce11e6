/*
 * Copies the member list of an existing room into a new public room. The source is looked up
 * first, then a new room id is drawn, the source's relations are rebuilt under that id, and room
 * and members go to the engine in one call. That call's success is judged by looking the new room
 * up afterwards.
 */
#include "ClonePublicRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/ClonePublicRoomResponse.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *ClonePublicRoomRequestHandler::handle()
{
    Engine *engine = server()->engine();
    RoomEngine *rooms = engine->roomEngine();
    const qint64 sourceRoomId = m_request.roomIdToBeCloned();
    if (rooms->findRoomByRoomId(sourceRoomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError(EngineError::roomNotFoundByRoomId(sourceRoomId)));
    const qint64 roomId = rooms->nextRoomId();
    const UserToRoomRelationSet sources = engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(sourceRoomId);
    QList<UserToRoomRelation> members;
    for (const UserToRoomRelation &source : sources.relations()) {
        const UserToRoomRelationProperties &p = source.properties();
        // Moderators of the source stay moderators, and the requester is raised to one. The loop
        // runs over the source's members, so a requester who is not among them is not added to the
        // copy.
        const bool isModerator = p.isModerator() || source.userId() == userId();
        members.append(UserToRoomRelation(source.userId(), roomId,
                                          UserToRoomRelationProperties(isModerator, p.isArchived(), p.isPinned(),
                                                                       p.isNotificationsMuted(),
                                                                       p.personalRoomPermissions())));
    }
    // Read once, so that both timestamps of the new room are equal.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    rooms->createRoom(Room(roomId, RoomType::Public, m_request.clonedRoomName(), RoomProperties(), now, now),
                      UserToRoomRelationSet(members));
    // The engine creates no room without members.
    if (rooms->findRoomByRoomId(roomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError(QStringLiteral("Cannot create room in database.")));
    return new ClonePublicRoomResponse(m_request.requestId(), roomId);
}

} // namespace network_message_processor_impl
