#include "LoginViaLocalDatabaseRoutine.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QDebug>
#include <QPointer>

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
    // A storage failure (a full disk: the new session's record) still ends
    // the login with its one answer, and with no session nobody knows of:
    // the connection would otherwise wait for it for good, unable to log in
    // again, and a web log-in would hold its body for as long.
    try {
        logIn();
    } catch (const DataLayerException &exception) {
        if (m_isDone)
            throw;
        qCritical().noquote() << exception.toString();
        UserSession *made = m_newUserSessionId.isEmpty()
                                ? nullptr
                                : m_server->userSessionPool()->userSessionByUserSessionId(m_newUserSessionId);
        if (made)
            made->end();
        fail(LoginResponseStatus::UnknownError);
    }
}

void LoginViaLocalDatabaseRoutine::logIn()
{
    const User user = m_server->engine()->userEngine()->findUserByUserName(m_loginRequest.userName());
    if (user.isNull())
        return fail(LoginResponseStatus::NoSuchUserError);
    // Before the password: an inactive account learns nothing of it.
    if (user.status() != UserStatus::Active)
        return fail(LoginResponseStatus::AccountIsNotActiveError);
    // A client that keeps only the hash may send it instead of the password.
    // An account stored without a hash, as an older database may bring one,
    // has no password at all: the empty one would match it as its hash.
    const QString &password = m_loginRequest.password();
    const QByteArray storedHash = user.passwordHash().toUtf8();
    if (storedHash.isEmpty()
        || (!ByteArrayUtil::equalsInConstantTime(storedHash, password.toUtf8())
            && !ByteArrayUtil::equalsInConstantTime(storedHash, User::calculatePasswordHash(password).toUtf8())))
        return fail(LoginResponseStatus::InvalidPasswordError);

    UserSessionPool *pool = m_server->userSessionPool();
    const ClientType clientType = m_loginRequest.clientType();
    UserSession *session = nullptr;
    // A mobile device goes on with its session, so pushes keep reaching it;
    // not with one that is ending (its user's password changed), which
    // would log the device out again as it goes. Only a device token names
    // the device: without one, another device of the user would share the
    // session, its idle state, and its log-out.
    if (clientType.isMobile() && !m_loginRequest.clientDeviceToken().isEmpty()) {
        for (UserSession *candidate : pool->userSessionsByUserId(user.userId())) {
            if (candidate->clientType() == clientType && !candidate->isEnding()
                && candidate->clientDeviceToken() == m_loginRequest.clientDeviceToken()) {
                qDebug() << "UserSession found for" << clientType.name() << "mobile device";
                session = candidate;
                // A session starts not idle at a login; its lost connection
                // may not have gone yet to reset it.
                session->setIdleState(false);
                break;
            }
        }
    }
    if (!session) {
        m_newUserSessionId = UserSession::generateUserSessionId();
        session = pool->createUserSession(user.userId(), m_newUserSessionId, clientType,
                                          m_loginRequest.clientDeviceToken(), QString(), QByteArray(),
                                          m_loginRequest.isClientSignedByProductionCertificate());
    }
    m_isDone = true;
    emit done(LoginResponse(m_loginRequest.requestId(), LoginResponseStatus::Success, session->userSessionId(),
                            user.userId(), m_server->settings().isCloudModeEnabled()),
              session);
    if (!m_newUserSessionId.isEmpty())
        endNewSessionIfItsTurnIsLost();
}

void LoginViaLocalDatabaseRoutine::endNewSessionIfItsTurnIsLost()
{
    // A turn whose writes are not stored answers the login as failed, so
    // its client never learns the new session; kept, it would be stored
    // with the live ones after the loss and come back at every start,
    // holding a place among its user's sessions until it expired.
    m_server->tcpConnectionPool()->outbox()->afterStored(
        [pool = QPointer<UserSessionPool>(m_server->userSessionPool()), id = m_newUserSessionId](bool isStored) {
            UserSession *session = isStored || !pool ? nullptr : pool->userSessionByUserSessionId(id);
            if (!session)
                return;
            qInfo().noquote() << "UserSession" << session->userSessionIdHash().toHex()
                              << "ends: the login that made it was not stored.";
            // A release must not throw into the outbox's other releases.
            try {
                session->end();
            } catch (const DataLayerException &exception) {
                qCritical().noquote() << exception.toString();
            }
        });
}

void LoginViaLocalDatabaseRoutine::fail(LoginResponseStatus status)
{
    m_isDone = true;
    emit done(LoginResponse(m_loginRequest.requestId(), status, QByteArray(), -1,
                            m_server->settings().isCloudModeEnabled()),
              nullptr);
}

} // namespace network_message_processor_impl
