#pragma once

#include <QObject>

class CorvanServer;
class EngineEvent;

// Once users may no longer change their passwords, nobody can be held to
// change his: the flag that forces it is cleared for every user who may
// not change it now. Runs inside the engine call that changed the basic
// global permissions.
class CanUsersChangePasswordChangeWatcher : public QObject
{
    Q_OBJECT

public:
    CanUsersChangePasswordChangeWatcher(CorvanServer *server, QObject *parent);

    void onEngineEvent(const EngineEvent &event);

private:
    CorvanServer *const m_server;
};
