#pragma once

#include "PresenceStatus.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>

class CorvanServer;
class EngineEvent;
class TcpConnection;
class UserSession;

// Each user's final presence: what the user selected, unless the user has
// no session (Offline), or selected nothing and is idle or disconnected
// everywhere (Away) or in an intercom talk (BusyMeeting). Recomputed in a
// later turn after a session change, so it sees the sessions as the change
// left them; each change is announced to the administrators and the users
// sharing a room. A deleted user's statuses are forgotten once he has no
// session left. Main thread only.
//
// Announcements are gathered: the changes of a turn go out together, one
// event to all who hear the same users, and past AnnouncementsPerInterval
// announcements in an interval of AnnouncementIntervalMs the changes wait
// for its end; the statuses themselves are current after each turn. A
// thousand logins into one room thus cost its members a few events a
// second, not a thousand.
class PresenceStatusManager : public QObject
{
    Q_OBJECT

public:
    // The server's pools must exist already.
    PresenceStatusManager(CorvanServer *server, QObject *parent);

    // Computed, without an announcement, for a user not yet known; his
    // refresh still announces it.
    PresenceStatus finalPresenceStatus(qint64 userId);
    // Nothing is persisted: after a restart nobody has selected anything.
    void setPresenceStatus(qint64 userId, const PresenceStatus &presenceStatus);
    // The selected and final statuses kept, one for each user and kind.
    qsizetype keptStatusCount() const;

    static constexpr int AnnouncementIntervalMs = 250;
    static constexpr int AnnouncementsPerInterval = 4;

    Q_INVOKABLE void onUserSessionIdSet(TcpConnection *connection);
    Q_INVOKABLE void scheduleRefresh(UserSession *session);
    // Refreshes within a turn make one pass: each would recompute the same
    // result from the same state.
    Q_INVOKABLE void scheduleRefreshByUserId(qlonglong userId);
    Q_INVOKABLE void refreshFinalPresenceStatus(qlonglong userId);

private:
    void onEngineEvent(const EngineEvent &event);
    void refreshScheduled();
    // Stores the statuses that differ from the recorded ones, to be announced.
    void refresh(const QList<qint64> &userIds);
    void announceChanges();
    PresenceStatus computeFinalPresenceStatus(qint64 userId) const;
    bool isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession *> &sessions) const;

    CorvanServer *const m_server;
    QHash<qint64, PresenceStatus> m_selectedPresenceStatuses;
    QHash<qint64, PresenceStatus> m_finalPresenceStatuses;
    QSet<qint64> m_userIdsToRefresh;
    // Changed since the last announcement.
    QSet<qint64> m_userIdsToAnnounce;
    bool m_isAnnouncementScheduled = false;
    // The interval under way, expired until the first announcement.
    QDeadlineTimer m_intervalEnd;
    int m_announcementsInInterval = 0;
};
