#include "GetRoomsJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EntityJson.h"
#include "RoomEngine.h"
#include "RoomSet.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QJsonArray>

namespace http_request_processor_impl {

void GetRoomsJsonRequestHandler::start()
{
    Engine *engine = server()->engine();
    const RoomSet rooms = engine->roomEngine()->roomsByUserId(userId());
    const UnreadTextMessagesSummary unread = engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(userId());
    RoomsDisplayNamesWatcher *displayNames = RoomsDisplayNamesWatcher::instance(engine);
    QJsonArray json;
    for (const Room &room : rooms.rooms()) {
        json.append(roomToJson(
            room,
            engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId(), room.roomId()),
            displayNames->roomDisplayName(room.roomId(), userId()), unread.unreadCountInRoom(room.roomId()),
            engine->textMessageEngine()->findLastTopLevelTextMessageByRoomId(room.roomId())));
    }
    finish(JsonResponse(QJsonObject{{QStringLiteral("rooms"), json}}));
}

} // namespace http_request_processor_impl
