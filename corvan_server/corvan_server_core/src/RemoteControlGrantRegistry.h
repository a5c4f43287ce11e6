#pragma once

#include "FlatSet.h"

#include <QHash>
#include <QList>
#include <QObject>

class CorvanServer;
class EngineEvent;
class RemoteControlAccessKeeper;
class UserSession;

// The remote-control access keepers that hold grants, by granted user.
// Sessions come and go without a slot per keeper: a new session of a
// granted user reaches the keepers that grant its user, and only a session
// whose keeper holds grants has them withdrawn when it ends; a user who
// leaves a room has his grants there, and those he gave, withdrawn. Main thread
// only; created with the server, after its session pool.
class RemoteControlGrantRegistry : public QObject
{
    Q_OBJECT

public:
    explicit RemoteControlGrantRegistry(CorvanServer *server);

    // The keeper grants the users of after instead of those of before.
    void setGrantedUserIds(RemoteControlAccessKeeper *keeper, const FlatSet<qint64> &before,
                           const FlatSet<qint64> &after);
    // How many keepers grant the user.
    qsizetype keeperCountOfUser(qint64 userId) const { return m_keepersByGrantedUserId.value(userId).size(); }
    // How many users are granted by any keeper.
    qsizetype grantedUserCount() const { return m_keepersByGrantedUserId.size(); }

private:
    void onUserSessionCreated(UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(UserSession *session);
    void onEngineEvent(const EngineEvent &event);

    CorvanServer *const m_server;
    QHash<qint64, QList<RemoteControlAccessKeeper *>> m_keepersByGrantedUserId;
};
