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
    // A picture as it is stored, or the removal of none, writes nothing: each
    // write goes out to the administrators and every user sharing a room with
    // the user, the picture with it.
    UserPictureEngine *pictures = engine->userPictureEngine();
    if (m_request.userPictureData().isEmpty()) {
        if (pictures->userPictureLastModifiedByUserId(m_request.userId()) >= 0)
            pictures->deleteUserPictureByUserId(m_request.userId());
    } else if (!isStored(pictures->findUserPictureByUserId(m_request.userId()))) {
        pictures->createOrUpdateUserPicture(m_request.userId(), m_request.userPictureData(),
                                            m_request.userPictureProperties());
    }
    return new SetUserPictureResponse(m_request.requestId(), ResponseError());
}

bool SetUserPictureRequestHandler::isStored(const UserPicture &stored) const
{
    return !stored.isNull() && stored.imageData() == m_request.userPictureData()
           && stored.properties().toByteArray() == m_request.userPictureProperties().toByteArray();
}

} // namespace network_message_processor_impl
