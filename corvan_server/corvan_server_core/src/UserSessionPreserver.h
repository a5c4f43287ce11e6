#pragma once

#include "UserSessionSnapshot.h"

#include <QHash>
#include <QObject>

class CorvanServer;
class GreenTimer;
class UserSession;

// Keeps the sessions that may outlive the process (web sessions, and
// mobile ones a push can reach) as snapshots in the database, and builds
// them again at start-up, so their clients resume with the same ids.
// Desktop sessions are never stored.
class UserSessionPreserver : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 SaveAllIntervalInMillis = 60000;

    // The session pool must exist already. The restore runs in the first
    // event-loop turn after the server is built.
    UserSessionPreserver(CorvanServer *server, QObject *parent);

    static bool isPreservable(const UserSession *session);

    void saveUserSessionSnapshot(UserSession *session);
    // In the turn that ends the session: a log-out or an expiry is answered
    // or announced only once its snapshot's deletion is on disk.
    void onUserSessionEnding(UserSession *session);
    void deleteUserSessionSnapshot(UserSession *session);
    // Every minute, so the stored last-access times follow the sessions:
    // writes the snapshots whose last access moved since they were saved,
    // and after a write reported lost those of every session, in place of
    // all stored.
    void saveAllUserSessionSnapshots();
    void restoreUserSessionsFromSnapshots();
    // Not expired at exactly the last access plus the time-out; a client
    // type without a time-out counts as expired.
    bool isUserSessionSnapshotExpired(const UserSessionSnapshot &snapshot) const;

private:
    static UserSessionSnapshot snapshotOf(const UserSession *session);
    void saveWholeUserSessionSnapshots();

    CorvanServer *const m_server;
    GreenTimer *m_timer = nullptr;
    // The last access each stored snapshot holds, by session.
    QHash<const UserSession *, qint64> m_savedLastAccessByUserSession;
    bool m_isWholeSaveDue = false;
    bool m_isRestored = false;
};
