#include "SetUserNameRequestHandler.h"

#include "UserChange.h"

#include "CorvanServer.h"
#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"
#include "client_server_protocol/SetUserNameResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserNameRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const qint64 userId = m_request.userId();
    const auto answer = [this, userId](const ResponseError &error) {
        return new SetUserNameResponse(m_request.requestId(), error, userId);
    };
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return answer(ResponseError(EngineError::userNotFoundByUserId(userId)));
    // The user's own name in another letter case is free to him.
    const InputValidationResult name = CorvanUserNameInputValidator(engine, userId).validate(m_request.userName());
    if (!name.isValid())
        return answer(ResponseError(name.message()));
    // The name he has writes nothing: each write has the administrators and
    // everyone sharing a room with him sync again.
    if (m_request.userName() != user.userName())
        engine->userEngine()->updateUser(UserChange{.userName = m_request.userName()}.appliedTo(user));
    return answer(ResponseError());
}

} // namespace network_message_processor_impl
