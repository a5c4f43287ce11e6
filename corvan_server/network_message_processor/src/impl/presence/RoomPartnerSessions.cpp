/*
 * Finds the ids of everyone sharing a room with the user, then fetches their sessions from the
 * pool, whether connected or not.
 */
#include "RoomPartnerSessions.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

QList<UserSession *> roomPartnerSessions(CorvanServer *server, qint64 userId)
{
    const FlatSet<qint64> userIds = server->engine()->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId);
    return server->userSessionPool()->userSessionsByUserIds(userIds.list());
}

} // namespace network_message_processor_impl
