#pragma once

#include <QObject>

class GreenTimer;
class UserSession;

// Deletes a web or mobile session that no message has reached for its
// client type's time-out, with or without connections. Child of its
// session; sessions that never expire get no timer.
class UserSessionExpirer : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionExpirer(UserSession *session);

    // Every message or web request of the session: now is the last access
    // and the full time-out starts again.
    void restart();
    // A session built again from its snapshot: the stored last access
    // holds (a later one than now counts as now), and the timer runs for
    // the time the session had left.
    void resumeFrom(qint64 lastAccessedByClientUtcMillis);
    // A request under way, as long as the holder lives (an object of this
    // thread): it is the session's use however long it takes, and the full
    // time-out starts again once the last holder goes.
    void holdWhile(QObject *holder);
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

public slots:
    void onExpireTimeout();

private:
    UserSession *const m_session;
    // -1 for client types that never expire.
    const qint64 m_timeout;
    qint64 m_lastAccessedByClientUtcMillis;
    GreenTimer *m_timer = nullptr;
    int m_holderCount = 0;
};
