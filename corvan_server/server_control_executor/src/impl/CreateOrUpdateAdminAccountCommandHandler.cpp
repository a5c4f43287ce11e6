#include "CreateOrUpdateAdminAccountCommandHandler.h"

#include "CorvanServerControlExecutorImpl.h"
#include "Engine.h"
#include "User.h"
#include "UserEngine.h"
#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"

#include "UserNameInputValidator.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace corvan_server_control_executor_impl {

namespace {

// The form every road stores: forty lower-case hex digits of a SHA-1. A
// login matches the stored text as well as the hash of the password given,
// so an empty one would let an empty password in.
bool isStoredAdminPasswordHash(const QString &hash)
{
    return hash.size() == 40 && std::all_of(hash.cbegin(), hash.cend(), [](QChar unit) {
               return (unit >= QLatin1Char('0') && unit <= QLatin1Char('9'))
                      || (unit >= QLatin1Char('a') && unit <= QLatin1Char('f'));
           });
}

} // namespace

void CreateOrUpdateAdminAccountCommandHandler::handle(
    const corvan_server_control_protocol::CreateOrUpdateAdminAccountCommand &command,
    CorvanServerControlExecutorImpl *executor)
{
    const InputValidationResult name = UserNameInputValidator().validate(command.userName());
    if (!name.isValid() || !isStoredAdminPasswordHash(command.passwordHash())) {
        qCritical().noquote() << "CreateOrUpdateAdminAccountCommand refused:"
                              << (name.isValid() ? QStringLiteral("the password hash is not a SHA-1 in lower-case hex")
                                                 : QStringLiteral("a user name of %1 characters: %2")
                                                       .arg(command.userName().size())
                                                       .arg(name.message()));
        return;
    }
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
