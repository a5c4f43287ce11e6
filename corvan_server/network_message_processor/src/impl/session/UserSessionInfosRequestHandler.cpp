#include "UserSessionInfosRequestHandler.h"

#include "CorvanServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/UserSessionInfosResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *UserSessionInfosRequestHandler::handle()
{
    // The named user: the permission rule lets only an administrator name
    // another one.
    const qint64 listedUserId = m_request.userId();
    UserSessionInfoList infos;
    for (UserSession *session : server()->userSessionPool()->userSessionsByUserId(listedUserId))
        infos.append(session->userSessionInfo());
    return new UserSessionInfosResponse(m_request.requestId(), ResponseError(), listedUserId, infos);
}

} // namespace network_message_processor_impl
