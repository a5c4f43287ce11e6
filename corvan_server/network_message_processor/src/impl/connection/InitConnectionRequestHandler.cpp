#include "InitConnectionRequestHandler.h"

#include "CorvanServer.h"
#include "TcpConnection.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "client_server_protocol/InitConnectionResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *InitConnectionRequestHandler::handle()
{
    const QByteArray &userSessionId = m_request.userSessionId();
    const UserSession *session =
        userSessionId.isEmpty() ? nullptr : server()->userSessionPool()->userSessionByUserSessionId(userSessionId);
    // An ending session (its user's password or status changed, or it
    // logged out) is as good as gone: bound to it, the connection would go
    // with it a moment after its success, and the client learn to log in
    // again only then.
    if (!session || session->isEnding())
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
