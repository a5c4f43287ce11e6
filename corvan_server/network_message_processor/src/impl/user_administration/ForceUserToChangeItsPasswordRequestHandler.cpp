/*
 * Replaces a user's password with a random temporary one, marks the user as having to change it
 * and returns the plain password in the answer. The engine is given just its hash, so this answer
 * is where the requester learns it.
 */
#include "ForceUserToChangeItsPasswordRequestHandler.h"

#include "UserChange.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "client_server_protocol/ForceUserToChangeItsPasswordResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *ForceUserToChangeItsPasswordRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const qint64 userId = m_request.userId();
    const auto refusal = [this, userId](const QString &text) {
        return new ForceUserToChangeItsPasswordResponse(m_request.requestId(), ResponseError(text), userId, QString());
    };
    // Checked before the user is looked up, so with a directory server enabled even an unknown id
    // gets this refusal.
    if (engine->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled())
        return refusal(QStringLiteral("User password reset is not available when using Directory Server"));
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return refusal(EngineError::userNotFoundByUserId(userId));

    // 16 random bytes become 32 hexadecimal characters.
    const QString temporaryPassword = QString::fromLatin1(ByteArrayUtil::generateRandomBytes(16).toHex());
    UserProperties properties = user.properties();
    properties.setUserForcedToChangeItsPassword(true);
    // The hash and the flag go in with one update, so the temporary password is not stored without
    // the duty to change it.
    engine->userEngine()->updateUser(
        UserChange{.passwordHash = User::calculatePasswordHash(temporaryPassword), .properties = properties}
            .appliedTo(user));
    return new ForceUserToChangeItsPasswordResponse(m_request.requestId(), ResponseError(), userId, temporaryPassword);
}

} // namespace network_message_processor_impl
