#include "IsUserNameAvailableRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"
#include "UserSessionPool.h"
#include "client_server_protocol/IsUserNameAvailableResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *IsUserNameAvailableRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const UserSelfRegistrationOptions options = engine->serverPropertyEngine()->userSelfRegistrationOptions();
    const bool mayAnswer = isRequesterLoggedIn() || options.isUserSelfRegistrationEnabled();
    const bool isAvailable = mayAnswer && UserNameInputValidator().validate(m_request.userName()).isValid()
                             && engine->userEngine()->findUserByUserName(m_request.userName()).isNull();
    return new IsUserNameAvailableResponse(m_request.requestId(), isAvailable);
}

bool IsUserNameAvailableRequestHandler::isRequesterLoggedIn() const
{
    // Served before the session check, so the handler's user id is -1
    // whoever asks: the connection tells.
    const TcpConnection *connection = tcpConnection();
    return connection && !connection->userSessionId().isEmpty()
           && server()->userSessionPool()->userSessionByUserSessionId(connection->userSessionId());
}

} // namespace network_message_processor_impl
