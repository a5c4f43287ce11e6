#include "GetUsersJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EntityJson.h"
#include "UserEngine.h"
#include "UserSet.h"

#include <QJsonArray>

using namespace client_server_protocol;

namespace http_request_processor_impl {

QJsonObject GetUsersJsonRequestHandler::toJsonOf(const UsersToRoomsChartResponse &response)
{
    const UserSet users =
        server()->engine()->userEngine()->usersByUserIds(response.chart().userIdToLastModifiedPairs().keys());
    QJsonArray json;
    for (const User &user : users.users())
        json.append(userToJson(user));
    return QJsonObject{{QStringLiteral("users"), json}};
}

} // namespace http_request_processor_impl
