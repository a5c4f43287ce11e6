/*
 * Answers the caller's permissions in one room straight from the engine, within start() and
 * without a request to wait for.
 */
#include "GetRoomPermissionsJsonRequestHandler.h"

#include "CorvanServer.h"
#include "EffectivePermissions.h"
#include "EntityJson.h"
#include "RoomPermissions.h"

namespace http_request_processor_impl {

void GetRoomPermissionsJsonRequestHandler::start()
{
    qint64 roomId = 0;
    // The route admits any run of digits, even one too long for a qint64.
    if (!parsePathId(&roomId)) {
        finish(JsonResponse(QStringLiteral("Cannot parse roomId")));
        return;
    }
    const RoomPermissions permissions = effectiveRoomPermissions(userId(), roomId, server()->engine());
    finish(JsonResponse(QJsonObject{
        {QStringLiteral("roomPermissions"),
         QJsonObject{{QStringLiteral("roomId"), roomId},
                     {QStringLiteral("permissions"), roomPermissionsToJson(permissions)}}}}));
}

} // namespace http_request_processor_impl
