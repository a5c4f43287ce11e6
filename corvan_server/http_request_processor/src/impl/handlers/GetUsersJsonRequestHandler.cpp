/*
 * Lists the users the caller may see in one pass: the chart builder finds them,
 * UserRecordsForRequester prepares their records for this caller, and the loop writes them out
 * until the budget is spent.
 */
#include "GetUsersJsonRequestHandler.h"

#include "CorvanServer.h"
#include "EntityJson.h"
#include "JsonPageBudget.h"
#include "UserRecordsForRequester.h"
#include "UserSet.h"
#include "UsersToRoomsChartBuilder.h"

#include <QDebug>
#include <QJsonArray>

namespace http_request_processor_impl {

void GetUsersJsonRequestHandler::start()
{
    Engine *engine = server()->engine();
    QList<User> users = UsersToRoomsChartBuilder(userId(), engine).users(true).users();
    // Has to run before the loop, which writes the records as this call leaves them.
    UserRecordsForRequester::prepare(users, userId(), engine);
    QJsonArray json;
    JsonPageBudget budget(2);
    for (const User &user : std::as_const(users)) {
        // Stopping at the first user that does not fit keeps the answer an unbroken start of the
        // list.
        if (!budget.append(&json, userToJson(user))) {
            qWarning().noquote() << "The users user" << userId() << "sees go out as the first" << json.size() << "of"
                                 << users.size() << ": their names take more than one answer holds";
            break;
        }
    }
    finish(JsonResponse(QJsonObject{{QStringLiteral("users"), json}}));
}

} // namespace http_request_processor_impl
