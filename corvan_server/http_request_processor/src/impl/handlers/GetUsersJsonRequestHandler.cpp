#include "GetUsersJsonRequestHandler.h"

#include "CorvanServer.h"
#include "EntityJson.h"
#include "UserSet.h"
#include "UsersToRoomsChartBuilder.h"

#include <QJsonArray>

namespace http_request_processor_impl {

void GetUsersJsonRequestHandler::start()
{
    const UserSet users = UsersToRoomsChartBuilder(userId(), server()->engine()).users(true);
    QJsonArray json;
    for (const User &user : users.users())
        json.append(userToJson(user));
    finish(JsonResponse(QJsonObject{{QStringLiteral("users"), json}}));
}

} // namespace http_request_processor_impl
