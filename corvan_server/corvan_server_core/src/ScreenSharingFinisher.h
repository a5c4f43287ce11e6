#pragma once

#include <QObject>

class CorvanServer;
class UserSession;

// Tells a room that a session's screen sharing there finished when the
// session stops without saying so: its last connection went (a crash, a
// lost network) or it ended while sharing. Its viewers would otherwise show
// the last frame for good. The grants of that sharing end with it. Main
// thread only; created with the server, after its session pool.
class ScreenSharingFinisher : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSharingFinisher(CorvanServer *server);

private:
    void finish(UserSession *session);

    CorvanServer *const m_server;
};
