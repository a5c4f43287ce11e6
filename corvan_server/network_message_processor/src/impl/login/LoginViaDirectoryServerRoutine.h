#pragma once

#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"

#include <QObject>

class CorvanServer;
class DirectoryServerSession;
class EngineEvent;
class GreenTimer;
class UserSession;

namespace network_message_processor_impl {

// Checks a login against the directory: binds as its administrator,
// searches the user's one entry, binds as that entry with the password
// typed, creates or updates the local user from it and hands over to the
// local routine, which makes the session. Emits done exactly once, then
// asks for its own deletion; its directory connections go with it.
class LoginViaDirectoryServerRoutine : public QObject
{
    Q_OBJECT

public:
    // A directory that takes the connection but never answers would leave
    // the client waiting: past this the login ends as unavailable. Room
    // for two binds and a search of the directory's 8 seconds.
    static constexpr qint64 GuardMillis = 20000;
    static constexpr int SearchTimeLimitInSec = 8;
    // Two entries tell none, one and too many apart; the directory sends no
    // more, however many match.
    static constexpr int SearchSizeLimit = 2;

    // Logins that ask the directory at once, each with two directory
    // connections; another one is answered as if the directory were
    // unavailable.
    static constexpr qsizetype MaxInFlight = 16;

    // A child of the server, which so counts the logins under way.
    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest &loginRequest, CorvanServer *server);

    void startAndDeleteLater();

signals:
    void done(const client_server_protocol::LoginResponse &loginResponse, UserSession *userSessionOrNullptr);

private slots:
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUserSessionStateChanged();
    void onDirectoryServerUserSearchResultsStateChanged();
    void onEngineEvent(const EngineEvent &event);

private:
    void fail(LoginResponseStatus status);
    bool isOver() const { return m_isOver; }

    const client_server_protocol::LoginRequest m_loginRequest;
    CorvanServer *const m_server;
    DirectoryServerSession *m_adminSession = nullptr;
    DirectoryServerSession *m_userSession = nullptr;
    GreenTimer *m_guard = nullptr;
    bool m_isOver = false;
};

} // namespace network_message_processor_impl
