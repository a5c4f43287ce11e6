#include "GetRoomAvatarJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserPictureEngine.h"

#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetRoomAvatarJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    if (!parsePathId(&roomId))
        return nullptr;
    return new RoomsByRoomIdsRequest(Request::nextRequestId(), FlatSet<qint64>(QList<qint64>{roomId}));
}

void GetRoomAvatarJsonRequestHandler::onResponseCreated(Response *response)
{
    const std::unique_ptr<Response> owned(response);
    const auto *rooms = dynamic_cast<const RoomsByRoomIdsResponse *>(owned.get());
    if (!rooms) {
        finish(JsonResponse(500, QString()));
        return;
    }
    // The handler lists only the caller's rooms.
    if (rooms->rooms().rooms().isEmpty() || rooms->rooms().rooms().constFirst().isNull()) {
        finish(JsonResponse(404, QString()));
        return;
    }
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    const FlatSet<qint64> memberIds = rooms->userToRoomRelations().userIds();
    for (qint64 memberId : memberIds.list()) {
        if (memberId == userId())
            continue;
        const QByteArray picture = pictures->userPictureThumbnail(memberId);
        if (!picture.isEmpty()) {
            finishWithPicture(picture);
            return;
        }
    }
    finish(JsonResponse(404, QString()));
}

} // namespace http_request_processor_impl
