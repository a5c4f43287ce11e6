#pragma once

#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"

#include <QObject>

class CorvanServer;
class UserSession;

namespace network_message_processor_impl {

// Checks a login against the user table and finds or makes its session.
// Lives for one run: it asks for its own deletion before it checks anything
// and emits done exactly once, with a null session on every failure.
class LoginViaLocalDatabaseRoutine : public QObject
{
    Q_OBJECT

public:
    LoginViaLocalDatabaseRoutine(const client_server_protocol::LoginRequest &loginRequest, CorvanServer *server);

    void startAndDeleteLater();

signals:
    void done(const client_server_protocol::LoginResponse &loginResponse, UserSession *userSessionOrNullptr);

private:
    void logIn();
    void fail(LoginResponseStatus status);
    void endNewSessionIfItsTurnIsLost();

    const client_server_protocol::LoginRequest m_loginRequest;
    CorvanServer *const m_server;
    // Of the session this run makes, if any.
    QByteArray m_newUserSessionId;
    bool m_isDone = false;
};

} // namespace network_message_processor_impl
