#include "IsUserNameAvailableRequestHandler.h"

#include "CorvanServer.h"
#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"
#include "UserSessionPool.h"
#include "client_server_protocol/IsUserNameAvailableResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *IsUserNameAvailableRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const UserSelfRegistrationOptions options = engine->serverPropertyEngine()->userSelfRegistrationOptions();
    const bool mayAnswer = isRequesterLoggedIn() || options.isUserSelfRegistrationEnabled();
    // The rule that registration applies, so the two agree.
    const bool isAvailable = mayAnswer && CorvanUserNameInputValidator(engine).validate(m_request.userName()).isValid();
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
