/*
 * Carries out the administrator command asked for on the command line, writing through the engine.
 * Both commands validate the input, hash the password, hand a User to the user engine and then
 * pass their outcome texts on to be logged when the disk has answered. The returned bool therefore
 * speaks for the engine, and the later log line for the disk. CorvanServerApp runs this after the
 * server is built and before it listens.
 */
#include "CommandLineArgsHandler.h"

#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "PasswordInputValidator.h"
#include "UserEngine.h"
#include "UserSessionSnapshotEngine.h"

#include <QDateTime>
#include <QDebug>

#include <utility>

CommandLineArgsHandler::CommandLineArgsHandler(const CommandLineArgs &commandLineArgs, AfterStored afterStored)
    : m_commandLineArgs(commandLineArgs)
    , m_afterStored(std::move(afterStored))
{
}

// The results are dropped because the commands log their own failures. CommandLineArgs refuses
// both flags together, so from there at most one command runs.
void CommandLineArgsHandler::execute(Engine *engine) const
{
    if (m_commandLineArgs.createAdmin)
        executeCreateAdminCommand(engine);
    if (m_commandLineArgs.changePassword)
        executeUpdateUserPasswordCommand(engine);
}

bool CommandLineArgsHandler::executeCreateAdminCommand(Engine *engine) const
{
    const QString failure = QStringLiteral("Failed to create user with admin rights. ");
    const QString &userName = m_commandLineArgs.userName;
    const InputValidationResult userNameResult = CorvanUserNameInputValidator(engine).validate(userName);
    if (!userNameResult.isValid()) {
        qWarning() << failure + userNameResult.message();
        return false;
    }
    const InputValidationResult passwordResult = PasswordInputValidator(1).validate(m_commandLineArgs.password);
    if (!passwordResult.isValid()) {
        qWarning() << failure + passwordResult.message();
        return false;
    }

    UserEngine *userEngine = engine->userEngine();
    const UserProperties properties({}, {}, {}, {}, QStringLiteral("Administrator ") + userName, QDate(), {}, {}, {},
                                    {}, {}, {}, {}, GlobalPermissions(), false, false);
    // Taken once, because the same value is stored as the creation time and then compared to
    // recognise the new account.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    userEngine->createUser(User(userEngine->nextUserId(), userName,
                                User::calculatePasswordHash(m_commandLineArgs.password), UserStatus::Active, true,
                                properties, now, now));
    // The engine logs its own refusals and reports none: only an account
    // that reads back counts as created.
    const User created = userEngine->findUserByUserName(userName);
    // Finding the name is not enough, as it may belong to an older account. If that one was
    // created at 1000 and now is 5000, the times differ and the command fails.
    if (created.isNull() || !created.isAdmin() || created.createdUtcMillis() != now) {
        qWarning() << failure + QStringLiteral("The account was not stored.");
        return false;
    }
    reportWhenStored(QStringLiteral("Admin account created. Username: ") + userName,
                     failure + QStringLiteral("The account was not stored."));
    return true;
}

bool CommandLineArgsHandler::executeUpdateUserPasswordCommand(Engine *engine) const
{
    const QString &userName = m_commandLineArgs.userName;
    const InputValidationResult passwordResult = PasswordInputValidator(1).validate(m_commandLineArgs.password);
    if (!passwordResult.isValid()) {
        qWarning() << QStringLiteral("Failed to update user password. ") + passwordResult.message();
        return false;
    }
    UserEngine *userEngine = engine->userEngine();
    const User user = userEngine->findUserByUserName(userName);
    if (user.isNull()) {
        qWarning() << QStringLiteral("User with username: ") + userName + QStringLiteral(" not found.");
        return false;
    }
    // The stored user is replaced whole: all but the password hash and the last time is carried
    // over from the account just read, and a value not passed on here would be lost.
    userEngine->updateUser(User(user.userId(), user.userName(),
                                User::calculatePasswordHash(m_commandLineArgs.password), user.status(),
                                user.isAdmin(), user.properties(), user.createdUtcMillis(),
                                QDateTime::currentMSecsSinceEpoch()));
    // The saved sessions come back only after this; a new password ends
    // them, as it does on a running server.
    UserSessionSnapshotEngine *snapshots = engine->userSessionSnapshotEngine();
    QList<UserSessionSnapshot> kept = snapshots->takeAllUserSessionSnapshots();
    // Other users keep their sessions: with snapshots of users 5, 7 and 5 and a new password for
    // 5, the one of 7 is put back.
    kept.removeIf([&user](const UserSessionSnapshot &snapshot) { return snapshot.userId() == user.userId(); });
    snapshots->replaceAllUserSessionSnapshots(kept);
    // Comes after the snapshots are replaced, so the report waits for that write as well as for
    // the password.
    reportWhenStored(QStringLiteral("Successfully updated password of user: ") + userName,
                     QStringLiteral("Failed to update user password. The new password was not stored."));
    return true;
}

void CommandLineArgsHandler::reportWhenStored(const QString &success, const QString &failure) const
{
    // The texts are captured by value, since the report may run in the event loop when this
    // handler and its callers' strings are gone.
    auto report = [success, failure](bool isStored) {
        if (isStored)
            qInfo() << success;
        else
            qWarning() << failure;
    };
    // With no callback there is nothing to wait for, and the outcome is logged as a success at
    // once.
    if (m_afterStored)
        m_afterStored(std::move(report));
    else
        report(true);
}
