#include "InitConnectionRequestHandler.h"

#include "CorvanServer.h"
#include "TcpConnection.h"
#include "UserSessionPool.h"

#include "client_server_protocol/InitConnectionResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *InitConnectionRequestHandler::handle()
{
    const QByteArray &userSessionId = m_request.userSessionId();
    if (userSessionId.isEmpty() || !server()->userSessionPool()->userSessionByUserSessionId(userSessionId))
        return new InitConnectionResponse(m_request.requestId(), InitConnectionResponse::NoSuchUserSessionError);
    // A connection bound to another session keeps it; without a connection
    // there is nothing to bind. Neither is a success.
    TcpConnection *connection = tcpConnection();
    if (connection && connection->userSessionId().isEmpty())
        connection->setUserSessionId(userSessionId);
    const bool isBound = connection && connection->userSessionId() == userSessionId;
    return new InitConnectionResponse(m_request.requestId(),
                                      isBound ? InitConnectionResponse::Success : InitConnectionResponse::UnknownError);
}

} // namespace network_message_processor_impl
