/*
 * Answers a ping with both clocks and uses it as a sign of life for the session bound to the
 * connection. The response is built before the session lookup, so a connection that has not logged
 * in, or whose session is gone, still gets its answer.
 */
#include "TcpPingRequestHandler.h"

#include "CorvanServer.h"
#include "TcpConnection.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "client_server_protocol/TcpPingResponse.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TcpPingRequestHandler::handle()
{
    auto *response = new TcpPingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                                          QDateTime::currentMSecsSinceEpoch());
    TcpConnection *connection = tcpConnection();
    if (!connection || connection->userSessionId().isEmpty())
        return response;
    if (UserSession *session = server()->userSessionPool()->userSessionByUserSessionId(connection->userSessionId())) {
        session->appendPingTime(m_request.previousRoundTripTimeInMillis());
        // A client that only pings is still there: a device left connected
        // must not be logged out by the mobile time-out.
        session->userSessionExpirer()->restart();
    } else {
        // The connection names a session the pool does not hold. Only a hash is logged, because
        // the session id itself works as a credential.
        qCritical() << "UserSession not found by userSessionIdHash="
                           + NetworkMessage::userSessionIdHash(connection->userSessionId()).toHex();
    }
    return response;
}

} // namespace network_message_processor_impl
