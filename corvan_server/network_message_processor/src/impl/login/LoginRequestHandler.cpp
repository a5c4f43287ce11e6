#include "LoginRequestHandler.h"

#include "LoginViaDirectoryServerRoutine.h"
#include "LoginViaLocalDatabaseRoutine.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserEngine.h"
#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

void LoginRequestHandler::startAndDeleteLater()
{
    continueLater(&LoginRequestHandler::selectLoginRoutine);
}

void LoginRequestHandler::selectLoginRoutine()
{
    // A connection keeps its first session: a second login on it would make
    // a session that nothing uses.
    // Nor does it start a second login while one is under way.
    TcpConnection *connection = tcpConnection();
    if (connection && (!connection->userSessionId().isEmpty() || connection->isLoginUnderWay()))
        return answer(LoginResponseStatus::UnknownError);
    if (connection)
        connection->setLoginUnderWay(true);
    Engine *engine = server()->engine();
    // A directory user is one account whatever the case of the name typed.
    const User user = engine->userEngine()->findUserByUserNameIgnoringCase(m_request.userName());
    if (engine->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled()
        && (user.isNull() || user.properties().isUserFromDirectoryServer())) {
        auto *routine = new LoginViaDirectoryServerRoutine(m_request, server());
        connect(routine, &LoginViaDirectoryServerRoutine::done, this, &LoginRequestHandler::onLoginRoutineDone);
        return routine->startAndDeleteLater();
    }
    auto *routine = new LoginViaLocalDatabaseRoutine(m_request, server());
    connect(routine, &LoginViaLocalDatabaseRoutine::done, this, &LoginRequestHandler::onLoginRoutineDone);
    routine->startAndDeleteLater();
}

void LoginRequestHandler::onLoginRoutineDone(const LoginResponse &loginResponse, UserSession *userSessionOrNullptr)
{
    finalize(new LoginResponse(loginResponse));
    TcpConnection *connection = tcpConnection();
    if (!connection) {
        // The client left while its login was under way (the directory
        // takes round trips): its session goes, or stays, as if that
        // connection had closed right after the login. A desktop session
        // would stay for good, its user away rather than offline.
        UserSession *session = connectionId().isEmpty() ? nullptr : userSessionOrNullptr;
        if (session && server()->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            session->onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();
        return;
    }
    connection->setLoginUnderWay(false);
    // The server core sends the session's UDP key to the connection it binds.
    if (userSessionOrNullptr)
        connection->setUserSessionId(userSessionOrNullptr->userSessionId());
}

void LoginRequestHandler::answer(LoginResponseStatus status)
{
    finalize(new LoginResponse(m_request.requestId(), status, QByteArray(), -1,
                               server()->settings().isCloudModeEnabled()));
}

} // namespace network_message_processor_impl
