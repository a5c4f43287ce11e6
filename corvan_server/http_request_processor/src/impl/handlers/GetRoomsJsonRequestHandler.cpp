/*
 * Lists the caller's rooms in one JSON answer, each with the caller's relation to it, its display
 * name for the caller, the unread count and the last top-level message. All of it is read from the
 * engine within start(), and a budget bounds the size of the answer.
 */
#include "GetRoomsJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EntityJson.h"
#include "JsonPageBudget.h"
#include "RoomEngine.h"
#include "RoomSet.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDebug>
#include <QJsonArray>

namespace http_request_processor_impl {

void GetRoomsJsonRequestHandler::start()
{
    Engine *engine = server()->engine();
    const RoomSet rooms = engine->roomEngine()->roomsByUserId(userId());
    // Fetched once for all rooms; the loop only picks out each room's count.
    const UnreadTextMessagesSummary unread = engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(userId());
    RoomsDisplayNamesWatcher *displayNames = RoomsDisplayNamesWatcher::instance(engine);
    QJsonArray json;
    JsonPageBudget budget(2);
    for (const Room &room : rooms.rooms()) {
        const QJsonObject roomJson = roomToJson(
            room,
            engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId(), room.roomId()),
            displayNames->roomDisplayName(room.roomId(), userId()), unread.unreadCountInRoom(room.roomId()),
            engine->textMessageEngine()->findLastTopLevelTextMessageByRoomId(room.roomId()));
        // The first room that does not fit ends the list, so the answer is an unbroken beginning
        // of the rooms and still goes out as a normal one.
        if (!budget.append(&json, roomJson)) {
            qWarning().noquote() << "The rooms of user" << userId() << "go out as the first" << json.size() << "of"
                                 << rooms.rooms().size() << ": their names take more than one answer holds";
            break;
        }
    }
    finish(JsonResponse(QJsonObject{{QStringLiteral("rooms"), json}}));
}

} // namespace http_request_processor_impl
