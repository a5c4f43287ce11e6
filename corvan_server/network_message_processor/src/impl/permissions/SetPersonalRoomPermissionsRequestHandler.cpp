/*
 * Replaces the personal permissions in one user's relation to one room. Finding the relation and
 * writing it are left to the shared update helper, which is given a function that makes the new
 * properties from the old.
 */
#include "SetPersonalRoomPermissionsRequestHandler.h"

#include "room/UserToRoomRelationUpdate.h"

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError SetPersonalRoomPermissionsRequestHandler::replaceLayer(Engine *engine) const
{
    const RoomPermissions &personal = m_request.personalRoomPermissions();
    return UserToRoomRelationUpdate::apply(engine, m_request.userId(), m_request.roomId(),
                                           [&personal](const UserToRoomRelationProperties &p) {
                                               // The flags are carried over from the relation; only
                                               // the last argument is new.
                                               return UserToRoomRelationProperties(p.isModerator(), p.isArchived(),
                                                                                   p.isPinned(),
                                                                                   p.isNotificationsMuted(), personal);
                                           });
}

} // namespace network_message_processor_impl
