/*
 * Looks up the users, prepares their records for the requester and fills one frame with them.
 * Preparing comes first, so that the budget counts the records in the form in which they are sent.
 */
#include "UsersByUserIdsRequestHandler.h"

#include "UserRecordsForRequester.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserSet.h"

#include "client_server_protocol/UsersByUserIdsResponse.h"
#include "client_server_protocol/ResponseFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UsersByUserIdsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    QList<User> users = engine->userEngine()->usersByUserIds(m_request.userIds().list()).users();
    UserRecordsForRequester::prepare(users, userId(), engine);
    return new UsersByUserIdsResponse(m_request.requestId(), UserSet(ResponseFrameBudget().takeWhileFits(users)));
}

} // namespace network_message_processor_impl
