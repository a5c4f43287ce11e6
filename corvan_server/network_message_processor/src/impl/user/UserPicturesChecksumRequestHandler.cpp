/*
 * Asks the engine for the same digest twice, over two sets of user ids, and sends both results
 * side by side. No picture is read or sent here.
 */
#include "UserPicturesChecksumRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserSet.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/UserPicturesChecksumResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserPicturesChecksumRequestHandler::handle()
{
    Engine *engine = server()->engine();
    UserPictureEngine *pictures = engine->userPictureEngine();
    const QByteArray all = pictures->userPictureIdToLastModifiedMapByUserIds(engine->userEngine()->allUsers().userIds());
    const QByteArray byMutualRooms = pictures->userPictureIdToLastModifiedMapByUserIds(
        engine->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId()));
    // The digest over mutual rooms goes first and the one over all users second; both are
    // QByteArrays, so swapping them would still compile.
    return new UserPicturesChecksumResponse(m_request.requestId(), byMutualRooms, all);
}

} // namespace network_message_processor_impl
