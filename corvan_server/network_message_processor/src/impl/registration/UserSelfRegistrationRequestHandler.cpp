/*
 * Answers a registration request through a chain of checks, each of which ends the handling with
 * an error code of its own; the account is created only when all of them pass. The server's
 * options come first, then the name and the password, then the mailed code where one is required.
 * The new user is read back before success is reported.
 */
#include "UserSelfRegistrationRequestHandler.h"

#include "EmailAddressVerificationDataPool.h"

#include "CorvanServer.h"
#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "PasswordInputValidator.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "client_server_protocol/UserSelfRegistrationResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *UserSelfRegistrationRequestHandler::handle()
{
    // Refusals and success share one response type and carry the request's id.
    const auto answer = [this](UserSelfRegistrationError error) {
        return new UserSelfRegistrationResponse(m_request.requestId(), error);
    };
    Engine *engine = server()->engine();
    const UserSelfRegistrationOptions options = engine->serverPropertyEngine()->userSelfRegistrationOptions();
    if (!options.isUserSelfRegistrationEnabled())
        return answer(UserSelfRegistrationError::UserSelfRegistrationDisabled);
    if (!CorvanUserNameInputValidator(engine).validate(m_request.userName()).isValid())
        return answer(UserSelfRegistrationError::InvalidUserName);
    if (!PasswordInputValidator(1).validate(m_request.password()).isValid())
        return answer(UserSelfRegistrationError::InvalidPassword);

    // Stays without an address when no verification is required, even if the request names one: an
    // unverified address is not stored.
    UserProperties properties;
    if (options.isEmailVerificationRequired()) {
        const EmailAddressVerificationData record =
            EmailAddressVerificationDataPool::instance(server())->check(m_request.userName());
        if (!record.matches(m_request.userName(), m_request.emailAddress(), m_request.verificationCode()))
            return answer(UserSelfRegistrationError::EmailAddressVerificationFailed);
        // Taken from the record that the code was checked against, not from the request.
        properties.setEmailAddress(record.m_emailAddress);
    }

    UserEngine *users = engine->userEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 userId = users->nextUserId();
    users->createUser(User(userId, m_request.userName(), User::calculatePasswordHash(m_request.password()),
                           UserStatus::Active, false, properties, now, now));
    // The look-up decides the outcome: a null user under the new id means that nothing was stored.
    if (users->findUserByUserId(userId).isNull())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    return answer(UserSelfRegistrationError::NoError);
}

} // namespace network_message_processor_impl
