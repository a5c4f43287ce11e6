/*
 * Works out whom the requester may see, narrows that to the ids he asked for and returns the final
 * presence of each.
 */
#include "PresenceStatusesRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "PresenceStatusManager.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/PresenceStatusesResponse.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *PresenceStatusesRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const User requester = engine->userEngine()->findUserByUserId(userId());
    // The requester himself has no user record: this is logged and answered with an empty map, not
    // an error.
    if (requester.isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(userId());
        return new PresenceStatusesResponse(m_request.requestId(), {});
    }
    FlatSet<qint64> visible = requester.isAdmin()
                                  ? engine->userEngine()->allUsers().userIds()
                                  : engine->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId());
    // Added by hand, since a user who is in no room would otherwise miss himself.
    visible.insert(userId());

    const FlatSet<qint64> asked(m_request.userIds());
    PresenceStatusManager *presence = server()->presenceStatusManager();
    QMap<qint64, PresenceStatus> statuses;
    // Runs over the visible ids, not the asked ones, so asking cannot widen the view: visible 1,
    // 2, 5 and asked 2, 9 give only 2.
    for (const qint64 id : visible.list()) {
        if (asked.list().isEmpty() || asked.contains(id))
            statuses.insert(id, presence->finalPresenceStatus(id));
    }
    return new PresenceStatusesResponse(m_request.requestId(), statuses);
}

} // namespace network_message_processor_impl
