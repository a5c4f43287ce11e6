#pragma once

#include "PresenceStatus.h"

#include <QHash>
#include <QObject>
#include <QSet>

class CorvanServer;
class TcpConnection;
class UserSession;

// Each user's final presence: what the user selected, unless the user has
// no session (Offline), or selected nothing and is idle or disconnected
// everywhere (Away) or in an intercom talk (BusyMeeting). Recomputed in a
// later turn after a session change, so it sees the sessions as the change
// left them; each change is announced to the administrators and the users
// sharing a room. Main thread only.
class PresenceStatusManager : public QObject
{
    Q_OBJECT

public:
    // The server's pools must exist already.
    PresenceStatusManager(CorvanServer *server, QObject *parent);

    // Computed and kept, without an announcement, for a user not yet known.
    PresenceStatus finalPresenceStatus(qint64 userId);
    // Nothing is persisted: after a restart nobody has selected anything.
    void setPresenceStatus(qint64 userId, const PresenceStatus &presenceStatus);

    Q_INVOKABLE void onUserSessionIdSet(TcpConnection *connection);
    Q_INVOKABLE void scheduleRefresh(UserSession *session);
    // Refreshes of one user within a turn make one pass: each would
    // recompute the same result from the same state.
    Q_INVOKABLE void scheduleRefreshByUserId(qlonglong userId);
    Q_INVOKABLE void refreshFinalPresenceStatus(qlonglong userId);

private:
    PresenceStatus computeFinalPresenceStatus(qint64 userId) const;
    bool isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession *> &sessions) const;

    CorvanServer *const m_server;
    QHash<qint64, PresenceStatus> m_selectedPresenceStatuses;
    QHash<qint64, PresenceStatus> m_finalPresenceStatuses;
    QSet<qint64> m_userIdsToRefresh;
};
