#include "SetUserPictureRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetUserPictureRequestHandler::handle()
{
    Engine *engine = server()->engine();
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull())
        return new SetUserPictureResponse(m_request.requestId(),
                                          ResponseError(EngineError::userNotFoundByUserId(m_request.userId())));
    // Stored as sent: the thumbnail is made, and may fail, only when asked for.
    if (m_request.userPictureData().isEmpty())
        engine->userPictureEngine()->deleteUserPictureByUserId(m_request.userId());
    else
        engine->userPictureEngine()->createOrUpdateUserPicture(m_request.userId(), m_request.userPictureData(),
                                                               m_request.userPictureProperties());
    return new SetUserPictureResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
