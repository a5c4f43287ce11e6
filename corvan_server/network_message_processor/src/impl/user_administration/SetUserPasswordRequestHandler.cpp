/*
 * Takes a password change through a chain of checks and writes the user back only when all of them
 * pass. The checks run in order: target, requester, current password, new password. The first
 * failure ends the request with its text, and refusal and success alike carry the target's id.
 */
#include "SetUserPasswordRequestHandler.h"

#include "UserChange.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "PasswordInputValidator.h"
#include "UserEngine.h"
#include "client_server_protocol/SetUserPasswordResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserPasswordRequestHandler::handle()
{
    UserEngine *users = server()->engine()->userEngine();
    const qint64 targetId = m_request.userId();
    const auto refusal = [this, targetId](const QString &text) {
        return new SetUserPasswordResponse(m_request.requestId(), ResponseError(text), targetId);
    };
    const User target = users->findUserByUserId(targetId);
    if (target.isNull())
        return refusal(EngineError::userNotFoundByUserId(targetId));
    // The bare userId() is the requester, who may be someone other than the target named in the
    // request.
    const User requester = users->findUserByUserId(userId());
    if (requester.isNull())
        return refusal(EngineError::userNotFoundByUserId(userId()));
    // An administrator passes before any hash is made. For others the comparison takes a time that
    // does not tell how much of the hash matched.
    if (!requester.isAdmin()
        && !ByteArrayUtil::equalsInConstantTime(User::calculatePasswordHash(m_request.currentPassword()).toUtf8(),
                                                target.passwordHash().toUtf8()))
        return refusal(QStringLiteral("Provided current password and real current password do not match."));
    const InputValidationResult password = PasswordInputValidator(1).validate(m_request.newPassword());
    if (!password.isValid())
        return refusal(password.message());

    // The change replaces the properties as a whole, so the copy starts from the stored ones; an
    // empty start would wipe the profile and the permissions.
    UserProperties properties = target.properties();
    properties.setUserForcedToChangeItsPassword(false);
    // Written also when it is the password he has: setting it anew is how a
    // user ends the sessions he no longer trusts.
    users->updateUser(UserChange{.passwordHash = User::calculatePasswordHash(m_request.newPassword()),
                                 .properties = properties}
                          .appliedTo(target));
    return new SetUserPasswordResponse(m_request.requestId(), ResponseError(), targetId);
}

} // namespace network_message_processor_impl
