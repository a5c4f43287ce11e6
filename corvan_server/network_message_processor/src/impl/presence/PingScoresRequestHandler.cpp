/*
 * Computes a score from the recorded ping times of each connected room partner session and returns
 * them by user id.
 */
#include "PingScoresRequestHandler.h"

#include "RoomPartnerSessions.h"

#include "CorvanServer.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "client_server_protocol/PingScoresResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *PingScoresRequestHandler::handle()
{
    const TcpConnectionPool *connections = server()->tcpConnectionPool();
    // A multimap, because a user with two connected sessions has two scores under one id.
    QMultiMap<qint64, PingScore> scores;
    for (const UserSession *session : roomPartnerSessions(server(), userId())) {
        // A session can outlast its connections; such a one is left out.
        if (!connections->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            scores.insert(session->userId(), PingScore::fromPingTimes(session->pingTimes()));
    }
    return new PingScoresResponse(m_request.requestId(), scores);
}

} // namespace network_message_processor_impl
