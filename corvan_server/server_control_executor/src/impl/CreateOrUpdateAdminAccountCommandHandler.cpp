#include "CreateOrUpdateAdminAccountCommandHandler.h"

#include "CorvanServerControlExecutorImpl.h"
#include "Engine.h"
#include "User.h"
#include "UserEngine.h"
#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"

#include <QDateTime>
#include <QDebug>

namespace corvan_server_control_executor_impl {

void CreateOrUpdateAdminAccountCommandHandler::handle(
    const corvan_server_control_protocol::CreateOrUpdateAdminAccountCommand &command,
    CorvanServerControlExecutorImpl *executor)
{
    UserEngine *userEngine = executor->engine()->userEngine();
    // The account that holds the name in any letter case: names are unique so.
    const User stored = userEngine->findUserByUserNameIgnoringCase(command.userName());
    if (stored.isNull()) {
        const UserProperties properties({}, {}, {}, {}, QStringLiteral("Administrator"), QDate(), {}, {}, {}, {}, {},
                                        {}, {}, {}, false, false);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The hash arrives in the stored form and is kept as it is.
        userEngine->createUser(User(userEngine->nextUserId(), command.userName(), command.passwordHash(),
                                    UserStatus::Active, true, properties, now, now));
        qInfo() << "Admin account created: User name: admin";
        return;
    }
    if (command.lastModifiedUtcMillis() > stored.lastModifiedUtcMillis()) {
        userEngine->updateUser(User(stored.userId(), stored.userName(), command.passwordHash(), stored.status(),
                                    stored.isAdmin(), stored.properties(), stored.createdUtcMillis(),
                                    command.lastModifiedUtcMillis()));
    }
}

} // namespace corvan_server_control_executor_impl
