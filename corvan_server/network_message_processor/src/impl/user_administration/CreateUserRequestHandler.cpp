/*
 * Checks the name, then the password, and stores the account only when both pass. The new record
 * is then read back from the engine, and the answer is built from that copy and not from the
 * request. A refusal carries its text and an empty User.
 */
#include "CreateUserRequestHandler.h"

#include "CorvanServer.h"
#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "UserEngine.h"
#include "PasswordInputValidator.h"
#include "client_server_protocol/CreateUserResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *CreateUserRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const auto refusal = [this](const QString &text) {
        return new CreateUserResponse(m_request.requestId(), ResponseError(text), User());
    };
    const InputValidationResult name = CorvanUserNameInputValidator(engine).validate(m_request.userName());
    if (!name.isValid())
        return refusal(name.message());
    const InputValidationResult password = PasswordInputValidator(1).validate(m_request.password());
    if (!password.isValid())
        return refusal(password.message());

    UserEngine *users = engine->userEngine();
    // One reading of the clock serves as both the creation and the modification time, so the two
    // are equal in a new account.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 userId = users->nextUserId();
    users->createUser(User(userId, m_request.userName(), User::calculatePasswordHash(m_request.password()),
                           UserStatus::Active, false, m_request.userProperties(), now, now));
    // The read-back is how a failed creation is noticed: createUser gives this code no result, and
    // a null record here turns into a refusal.
    const User created = users->findUserByUserId(userId);
    if (created.isNull())
        return refusal(QStringLiteral("Cannot create user"));
    // A password hash never leaves the server.
    return new CreateUserResponse(m_request.requestId(), ResponseError(),
                                  User(created.userId(), created.userName(), QString(), created.status(),
                                       created.isAdmin(), created.properties(), created.createdUtcMillis(),
                                       created.lastModifiedUtcMillis()));
}

} // namespace network_message_processor_impl
