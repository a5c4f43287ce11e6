/*
 * Runs the phrase over the whole user list, prepares the matches for the requester and sends those
 * that fit into a frame. The result can therefore be shorter than the limit.
 */
#include "SearchUserRequestHandler.h"

#include "UserRecordsForRequester.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserSet.h"

#include "client_server_protocol/SearchUserResponse.h"
#include "client_server_protocol/ResponseFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {
constexpr int SearchUserResultLimit = 5;
}

Response *SearchUserRequestHandler::handle()
{
    Engine *engine = server()->engine();
    QList<User> found = UserRecordsForRequester::search(engine->userEngine()->allUsers().users(),
                                                        m_request.searchPhrase(), SearchUserResultLimit, userId(),
                                                        engine);
    // Changes the found records in place, so it has to come before the frame is filled: the budget
    // then measures them as they are sent.
    UserRecordsForRequester::prepare(found, userId(), engine);
    return new SearchUserResponse(m_request.requestId(), ResponseFrameBudget().takeWhileFits(found));
}

} // namespace network_message_processor_impl
