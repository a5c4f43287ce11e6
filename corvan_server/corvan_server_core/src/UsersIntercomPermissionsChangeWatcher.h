#pragma once

#include <QList>
#include <QObject>

class CorvanServer;
class EngineEvent;
class UserSession;

// Narrows the intercom summaries of sessions to the rooms where their users
// still hold the intercom rights, as soon as a change may have taken them:
// the basic room permissions' intercom states, a membership created,
// changed or deleted, a room changed or deleted, a user who stopped being
// an active administrator. Runs inside the engine call that made the change.
class UsersIntercomPermissionsChangeWatcher : public QObject
{
    Q_OBJECT

public:
    // The server's session pool must exist already.
    UsersIntercomPermissionsChangeWatcher(CorvanServer *server, QObject *parent);

    void onEngineEvent(const EngineEvent &event);
    // Announced through the session only when the summary narrows.
    void restrictUserIntercomSummary(UserSession *session);

private:
    void restrictUserIntercomSummaries(const QList<UserSession *> &sessions);

    CorvanServer *const m_server;
};
