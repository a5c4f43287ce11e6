/*
 * Replaces the session's intercom summary with the requested room sets, once they are restricted
 * to the rooms the user is permitted. Without a session nothing is stored, and the answer is the
 * same.
 */
#include "SetUserIntercomSummaryRequestHandler.h"

#include "CorvanServer.h"
#include "RestrictUserIntercomSummaryToPermittedRooms.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserIntercomSummaryRequestHandler::handle()
{
    if (UserSession *session = userSession()) {
        // The user id is the session's own, so the rights checked are those of the logged-in user.
        const UserIntercomSummary wanted(session->userId(), m_request.listenInRoomIds(), m_request.talkToRoomIds(),
                                         m_request.watchVideoInRoomIds(), m_request.streamVideoToRoomIds());
        session->setUserIntercomSummary(restrictUserIntercomSummaryToPermittedRooms(server()->engine(), wanted));
    }
    return new SetUserIntercomSummaryResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
