/*
 * Sets the moderator flag on the target user's membership, not the requester's, by handing the
 * change to the shared update, whose error, empty on success, becomes the answer.
 */
#include "SetPublicRoomModeratorRequestHandler.h"

#include "UserToRoomRelationUpdate.h"

#include "CorvanServer.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetPublicRoomModeratorRequestHandler::handle()
{
    const bool isModerator = m_request.isModerator();
    return new SetPublicRoomModeratorResponse(
        m_request.requestId(),
        UserToRoomRelationUpdate::apply(server()->engine(), m_request.targetUserId(), m_request.roomId(),
                                        [isModerator](const UserToRoomRelationProperties &properties) {
                                            // The other properties are copied from the stored
                                            // ones, so the member keeps his own marks and
                                            // permissions when the moderator flag changes.
                                            return UserToRoomRelationProperties(
                                                isModerator, properties.isArchived(), properties.isPinned(),
                                                properties.isNotificationsMuted(),
                                                properties.personalRoomPermissions());
                                        }));
}

} // namespace network_message_processor_impl
