/*
 * Looks up the users related to the requester by a shared room and returns their intercom
 * summaries together in one response.
 */
#include "UserIntercomSummariesRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "IntercomSummaryManager.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *UserIntercomSummariesRequestHandler::handle()
{
    const FlatSet<qint64> userIds = server()->engine()->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId());
    QList<UserIntercomSummary> summaries;
    // The loop appends one summary for each id, so three related users give three entries and the
    // list never has to grow.
    summaries.reserve(userIds.list().size());
    for (qint64 relatedUserId : userIds.list())
        summaries.append(server()->intercomSummaryManager()->userIntercomSummary(relatedUserId));
    return new UserIntercomSummariesResponse(m_request.requestId(), summaries);
}

} // namespace network_message_processor_impl
