#include "LoginViaLocalDatabaseRoutine.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

LoginViaLocalDatabaseRoutine::LoginViaLocalDatabaseRoutine(const LoginRequest &loginRequest, CorvanServer *server)
    : m_loginRequest(loginRequest)
    , m_server(server)
{
}

void LoginViaLocalDatabaseRoutine::startAndDeleteLater()
{
    deleteLater();
    const User user = m_server->engine()->userEngine()->findUserByUserName(m_loginRequest.userName());
    if (user.isNull())
        return fail(LoginResponseStatus::NoSuchUserError);
    // Before the password: an inactive account learns nothing of it.
    if (user.status() != UserStatus::Active)
        return fail(LoginResponseStatus::AccountIsNotActiveError);
    // A client that keeps only the hash may send it instead of the password.
    const QString &password = m_loginRequest.password();
    if (user.passwordHash() != password && user.passwordHash() != User::calculatePasswordHash(password))
        return fail(LoginResponseStatus::InvalidPasswordError);

    UserSessionPool *pool = m_server->userSessionPool();
    const ClientType clientType = m_loginRequest.clientType();
    UserSession *session = nullptr;
    // A mobile device goes on with its session, so pushes keep reaching it.
    if (clientType.isMobile()) {
        for (UserSession *candidate : pool->userSessionsByUserId(user.userId())) {
            if (candidate->clientType() == clientType
                && candidate->clientDeviceToken() == m_loginRequest.clientDeviceToken()) {
                qDebug() << "UserSession found for" << clientType.name() << "mobile device";
                session = candidate;
                break;
            }
        }
    }
    if (!session) {
        session = pool->createUserSession(user.userId(), UserSession::generateUserSessionId(), clientType,
                                          m_loginRequest.clientDeviceToken(), QString(), QByteArray(),
                                          m_loginRequest.isClientSignedByProductionCertificate());
    }
    emit done(LoginResponse(m_loginRequest.requestId(), LoginResponseStatus::Success, session->userSessionId(),
                            user.userId(), m_server->settings().isCloudModeEnabled()),
              session);
}

void LoginViaLocalDatabaseRoutine::fail(LoginResponseStatus status)
{
    emit done(LoginResponse(m_loginRequest.requestId(), status, QByteArray(), -1,
                            m_server->settings().isCloudModeEnabled()),
              nullptr);
}

} // namespace network_message_processor_impl
